"""A board whose areas hold real files: one area of 10,000 files and 1,000 areas of 100,
built with quibe-catalog, for the file library's figures."""

import os
import shutil
import subprocess
import tempfile
import time

BIG_AREA_FILES = 10000
SMALL_AREAS = 1000
SMALL_AREA_FILES = 100


def listing(prefix, count):
    """A FILES.BBS as boards write them: a line a file, a continuation every fifth."""
    lines = [f"--- {prefix} ---"]
    for i in range(count):
        lines.append(f"{prefix}{i}.ZIP".ljust(14) + f"Shareware utility number {i}, tested")
        if i % 5 == 0:
            lines.append(" " * 14 + f"| uploaded by the sysop, volume {i}")
    return "\r\n".join(lines) + "\r\n"


YEAR_AGO = time.time() - 86400 * 365


def write_area(directory, prefix, count):
    """Every tenth file dated now, the others a year ago: a tenth of them new to a caller."""
    os.makedirs(directory)
    for i in range(count):
        path = os.path.join(directory, f"{prefix}{i}.ZIP")
        with open(path, "wb") as file:
            file.write(b"PK")
        if i % 10:
            os.utime(path, (YEAR_AGO, YEAR_AGO))
    with open(os.path.join(directory, "FILES.BBS"), "w", newline="") as file:
        file.write(listing(prefix, count))


class LibraryBoard:
    """Area 1 holds BIG_AREA_FILES files; areas 2 to SMALL_AREAS + 1 hold SMALL_AREA_FILES."""

    def __init__(self, catalog_tool):
        self.path = tempfile.mkdtemp(prefix="quibe-bench-library-")
        sections = ["[group 1]\nname = Files\n"]
        write_area(os.path.join(self.path, "big"), "B", BIG_AREA_FILES)
        sections.append("[area 1]\nname = The big area\ngroups = 1\nfiles = big\n")
        for area in range(2, SMALL_AREAS + 2):
            write_area(os.path.join(self.path, f"a{area}"), f"A{area}_", SMALL_AREA_FILES)
            sections.append(f"[area {area}]\nname = Area {area}\ngroups = 1\nfiles = a{area}\n")
        description = os.path.join(self.path, "board.ini")
        with open(description, "w") as file:
            file.write("\n".join(sections))
        subprocess.run([catalog_tool, "build", description, self.path], check=True)
        self.big_listing = os.path.join(self.path, "big", "FILES.BBS")
        self.small_listings = [os.path.join(self.path, f"a{area}", "FILES.BBS")
                               for area in range(2, SMALL_AREAS + 2)]
        self.settings = os.path.join(self.path, "QUIBE.INI")

    def scan_new_files(self, scan):
        """With scan, Enter on an area lists the new files of every area (/NEW *)."""
        if scan:
            with open(self.settings, "w") as file:
                file.write("[List]\nData=/NEW *\n")
        elif os.path.exists(self.settings):
            os.remove(self.settings)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


HUGE_AREA_FILES = 100000


class HugeAreaBoard:
    """One area of HUGE_AREA_FILES files: the first page beside cat of its listing and
    ls -f of its folder."""

    def __init__(self, catalog_tool):
        self.path = tempfile.mkdtemp(prefix="quibe-bench-huge-")
        self.folder = os.path.join(self.path, "huge")
        write_area(self.folder, "H", HUGE_AREA_FILES)
        description = os.path.join(self.path, "board.ini")
        with open(description, "w") as file:
            file.write("[group 1]\nname = Files\n\n"
                       "[area 1]\nname = The huge area\ngroups = 1\nfiles = huge\n")
        subprocess.run([catalog_tool, "build", description, self.path], check=True)
        self.listing = os.path.join(self.folder, "FILES.BBS")

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()
