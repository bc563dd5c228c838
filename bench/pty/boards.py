"""Generated boards in temporary directories, written by quibe-bench-board."""

import os
import shutil
import subprocess
import tempfile


class Board:
    """A system directory holding FGROUPS.PB and FILECFG.PRO of a generated shape."""

    def __init__(self, tool, areas, groups=255, sparse_areas=40):
        self.areas, self.groups = areas, groups
        self.path = tempfile.mkdtemp(prefix=f"quibe-bench-{areas}-")
        out = subprocess.run([tool, self.path, str(areas), str(groups), str(sparse_areas)],
                             check=True, capture_output=True, text=True).stdout
        self.sparse_group = int(out.split()[0])
        self.files = [os.path.join(self.path, name) for name in ("FGROUPS.PB", "FILECFG.PRO")]

    def file_bytes(self):
        return sum(os.path.getsize(f) for f in self.files)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


def area_names(tool, count):
    out = subprocess.run([tool, "--names", str(count)], check=True, capture_output=True,
                         text=True).stdout
    return out.splitlines()


def entry_sizes(tool):
    """The bytes of one list entry and of the list node that holds it."""
    out = subprocess.run([tool, "--sizes"], check=True, capture_output=True, text=True).stdout
    fields = dict(word.split("=") for word in out.split())
    return int(fields["entry"]), int(fields["node"])
