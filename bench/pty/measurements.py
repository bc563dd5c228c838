"""The measurements of the real program and of its peer; each returns plain numbers."""

import math
import os
import select
import time

import peer_dialog
from boards import Board
from output_audit import Terminal
from pty_session import PtySession, time_program
from quibe_program import TERMINAL_ENV, end_session, median, percentile

KEY_QUIET = 0.005  # a key's answer is complete after this long without output
TICK = 65536 / 1193182  # seconds per BIOS tick
ESCAPE_TICKS = 9


def startup(quibe, board, runs, words=()):
    """Seconds from spawn to the last byte of the first screen, one a run."""
    times = []
    for _ in range(runs):
        session, first = quibe.start(board, words=words)
        times.append(first.latency())
        end_session(session)
    return times


def startup_interleaved(quibe, board, runs, variants):
    """Start-up of each variant (name -> menu words) and cat of the files, run in turn so
    that a busy moment of the machine falls on all of them alike; name -> median seconds,
    and name + "_best" -> the fastest run."""
    times = {name: [] for name in variants}
    times["cat"] = []
    for _ in range(runs):
        times["cat"] += cat_files(board, 1)
        for name, words in variants.items():
            times[name] += startup(quibe, board, 1, words)
    results = {name: median(values) for name, values in times.items()}
    results.update({name + "_best": min(values) for name, values in times.items()})
    return results


def startup_then_key(quibe, board, runs, key):
    """Seconds from the key to the last byte of the screen it brings, one a run."""
    times = []
    for _ in range(runs):
        session, _ = quibe.start(board)
        times.append(session.key(key, quiet=0.25).latency())
        end_session(session)
    return times


def cat_files(board, runs):
    return time_program(["cat", *board.files], runs)


def memory(quibe, full_board, empty_board, entry_size, node_size):
    """Peak resident set with the full board's lists and with none."""
    session, _ = quibe.start(full_board)
    full = session.peak_rss()
    end_session(session)
    session, _ = quibe.start(empty_board)
    empty = session.peak_rss()
    end_session(session)
    entries = full_board.areas + full_board.groups
    return {"peak_rss": full, "empty_rss": empty, "entries": entries,
            "entry_bytes": entries * entry_size, "node_bytes": entries * node_size}


def audited_keys(session, first, utf8, steps):
    """Plays steps (name or None, key bytes) and audits every answer; the named ones are
    kept."""
    terminal = Terminal(utf8=utf8)
    results = {"first screen": dict(terminal.audit(first.data), latency=first.latency())}
    for name, key in steps:
        data = key(session) if callable(key) else key
        burst = session.key(data, quiet=0.05)
        counts = terminal.audit(burst.data)
        if name is not None:
            results[name] = counts
    return results


def quibe_key_steps():
    down = lambda s: s.cursor_key("B")
    return ([(None, down)] * 2 + [("move", down)] + [(None, down)] * 16 +
            [("move at page edge", down), ("tag", b" "), ("page change", lambda s: s.cursor_key("C")),
             ("redraw", b"R")])


def dialog_key_steps():
    down = lambda s: s.cursor_key("B")
    return ([(None, down)] * 2 + [("move", down)] + [(None, down)] * 11 +
            [("move at page edge", down), ("tag", b" "), ("page change", b"\x1b[6~"),
             ("redraw", b"\x0c")])


def quibe_key_bytes(quibe, board, charset):
    session, first = quibe.start(board, charset=charset, words=["-a"])
    results = audited_keys(session, first, charset == "utf8", quibe_key_steps())
    end_session(session)
    return results


def dialog_key_bytes(names):
    session, first = peer_dialog.start(names)
    results = audited_keys(session, first, True, dialog_key_steps())
    session.close()
    return results


# Down and Up in turn: every key is one move of the highlight in both programs, never a
# scroll or a page change.
MOVES = [lambda s: s.cursor_key("B"), lambda s: s.cursor_key("A")]


def key_latencies(session, keys, count):
    """Seconds from each key to the last byte of its answer; keys are cycled."""
    times = []
    for i in range(count):
        key = keys[i % len(keys)]
        data = key(session) if callable(key) else key
        burst = session.key(data, quiet=KEY_QUIET, timeout=2)
        if burst.last is None:
            raise RuntimeError("no answer to a key")
        times.append(burst.latency())
    return times


def summary(times):
    return {"median": median(times), "p99": percentile(times, 0.99), "max": max(times),
            "count": len(times)}


def quibe_latency(quibe, board, words, keys, count):
    session, _ = quibe.start(board, words=words)
    times = key_latencies(session, keys, count)
    end_session(session)
    return summary(times)


def dialog_latency(names, count):
    session, _ = peer_dialog.start(names)
    times = key_latencies(session, MOVES, count)
    session.close()
    return summary(times)


def escape_delay(quibe, board, runs):
    """Seconds from a lone Escape to the first byte of the screen reset that ends the run."""
    delays = []
    for _ in range(runs):
        session, _ = quibe.start(board, words=["-a"])
        burst = session.key(b"\x1b", quiet=0.1, timeout=3)
        delays.append(burst.delay())
        session.wait(3)
        session.close()
    return {"median": median(delays), "max": max(delays), "design": ESCAPE_TICKS * TICK}


def dialog_escape_delay(names):
    session, _ = peer_dialog.start(names)
    burst = session.key(b"\x1b", quiet=0.1, timeout=3)
    session.close()
    return burst.delay()


def idle_costs(quibe, board, names, seconds, poll_loop):
    """quibe, dialog and a bare loop that wakes once a tick wait side by side."""
    sessions = {"quibe": quibe.start(board)[0]}
    if peer_dialog.available():
        sessions["dialog"] = peer_dialog.start(names)[0]
    sessions["poll loop"] = PtySession([poll_loop, "55"], env=TERMINAL_ENV)
    time.sleep(0.5)  # let all settle after their first screen
    begun = {name: idle_begin(session) for name, session in sessions.items()}
    time.sleep(seconds)
    results = {name: idle_end(session, begun[name]) for name, session in sessions.items()}
    end_session(sessions.pop("quibe"))
    for session in sessions.values():
        session.close()
    return results


def idle_begin(session):
    return (session.cpu_seconds(), session.wakeups(), time.perf_counter())


def idle_end(session, begin):
    cpu0, wake0, t0 = begin
    cpu1, wake1, t1 = session.cpu_seconds(), session.wakeups(), time.perf_counter()
    return {"cpu_share": (cpu1 - cpu0) / (t1 - t0),
            "wakeups_per_second": (wake1 - wake0) / (t1 - t0), "seconds": t1 - t0}


def growth_exponent(sizes, times):
    """The k of time ~ size^k, fitted over the sizes by least squares on the logarithms."""
    xs = [math.log(s) for s in sizes]
    ys = [math.log(max(t, 1e-9)) for t in times]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def scale(quibe, tool, counts, runs, page_keys):
    """Start-up and the sparse group's page change at each board size."""
    rows = []
    for count in counts:
        with Board(tool, count) as board:
            times = startup_interleaved(quibe, board, runs, {"startup": []})
            words = ["-a", "-n", str(board.sparse_group)]
            page = quibe_latency(quibe, board, words,
                                 [lambda s: s.cursor_key("C"), lambda s: s.cursor_key("D")],
                                 page_keys)
            rows.append(dict(times, areas=count, sparse_page=page["median"]))
    return rows


def harness_floor(count):
    """The pty round trip of this harness itself: a raw-mode cat echoing each key."""
    session = PtySession(["sh", "-c", "stty raw -echo; exec cat"], env=TERMINAL_ENV)
    time.sleep(0.2)
    session.drain()
    times = key_latencies(session, [b"\x1b[B"], count)
    session.close()
    return summary(times)


# The end of a file list's first page (its prompt, drawn last), and of its title, whose count
# of new files may follow the page.
PAGE_END = b"0 bytes"
TITLE_END = b" new)"


def library_figures(quibe, catalog_tool, runs):
    """The file library under a pty: Enter on the 10,000-file area to its first page, a page
    change in it, a keyword search over the 1,000 areas of 100 files, against cat of the
    same listings, and the new-files scan over every area, against find -newer."""
    from library_board import LibraryBoard
    first, titled, pages, search, scan = [], [], [], [], []
    with LibraryBoard(catalog_tool) as board:
        for _ in range(runs):
            session, _ = quibe.start(board, words=["-a"])
            burst = session.key(b"\r", quiet=0.25, timeout=30, until=TITLE_END)
            first.append(burst.latency_to(PAGE_END))
            titled.append(burst.latency_to(TITLE_END))
            for _ in range(5):
                pages.append(session.key(session.cursor_key("C"), quiet=0.1).latency())
            session.key(b"\x1b", quiet=0.25)
            session.key(b"s", quiet=0.1)
            session.key(b"k", quiet=0.1)
            session.key(b"i", quiet=0.1)
            session.key(b"volume 55", quiet=0.1)
            search.append(session.key(b"\r", quiet=0.25, timeout=60, until=TITLE_END).latency())
            end_session(session)
        cat_big = time_program(["cat", board.big_listing], runs)
        cat_small = time_program(["cat", *board.small_listings], runs)
        # The search's floor: the listings' bytes matched (grep -i of the same words), and the
        # folders' names, which the search reads too (unlisted files match by name).
        grep_small = time_program(["grep", "-i", "volume 55", *board.small_listings], runs)
        ls_small = time_program(["ls", "-f", *[os.path.dirname(p) for p in board.small_listings]],
                                runs)
        # The new-files scan over the 1,001 areas (a tenth of their files new), from the Enter
        # to its list's title and first page; find -newer of the same folders beside it.
        board.scan_new_files(True)
        for _ in range(runs):
            session, _ = quibe.start(board, words=["-a"])
            scan.append(session.key(b"\r", quiet=0.25, timeout=60, until=TITLE_END).latency())
            end_session(session)
        board.scan_new_files(False)
        week_ago = os.path.join(board.path, "week-ago")
        with open(week_ago, "w"):
            pass
        os.utime(week_ago, (time.time() - 86400 * 14,) * 2)
        find_new = time_program(["find", board.path, "-type", "f", "-name", "*.ZIP", "-newer",
                                 week_ago], runs)
    return {"first_page": median(first), "title": median(titled), "page": median(pages),
            "search": median(search), "new_scan": median(scan), "find_new": median(find_new),
            "cat_big": median(cat_big), "cat_small": median(cat_small),
            "grep_small": median(grep_small), "ls_small": median(ls_small)}


def peak_memory_kib(pid):
    """The process's peak resident memory so far (VmHWM), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def huge_area_figures(quibe, catalog_tool, runs):
    """Enter on an area of 100,000 files to its first page, and how much the peak memory
    grew with it, beside cat of its FILES.BBS and ls -f of its folder (the floor: the bytes
    read and the names listed, nothing looked up), runs of each interleaved."""
    from library_board import HugeAreaBoard
    first, titled, grown, cat, ls = [], [], [], [], []
    with HugeAreaBoard(catalog_tool) as board:
        for _ in range(runs):
            session, _ = quibe.start(board, words=["-a"])
            before = peak_memory_kib(session.pid)
            burst = session.key(b"\r", quiet=0.25, timeout=60, until=TITLE_END)
            first.append(burst.latency_to(PAGE_END))
            titled.append(burst.latency_to(TITLE_END))
            grown.append(peak_memory_kib(session.pid) - before)
            end_session(session)
            cat += time_program(["cat", board.listing])
            ls += time_program(["ls", "-f", board.folder])
        listing = os.path.getsize(board.listing)
    return {"first_page": median(first), "title": median(titled), "memory_kib": median(grown),
            "cat": median(cat),
            "ls": median(ls), "listing_bytes": listing}


def line_latency(quibe, board, count, gap=0.02):
    """A page change (Right and Left in turn) from the key to the last byte of its answer,
    on a pty and with the caller on a loopback TCP socket (stdin and stdout, --telnet), side
    by side, a key every gap seconds after the answer before, as a caller who holds a key
    down. An answer is complete when as many bytes have come as the same key brought on
    the pty with a long quiet after it (a part held back for the caller's delayed ACK counts
    as the same answer's; a long quiet alone would let the ACK come at once)."""
    from socket_line import SocketLine
    pages = [lambda s: s.cursor_key("C"), lambda s: s.cursor_key("D")]
    session, _ = quibe.start(board, words=["-a"])
    sizes = [len(session.key(pages[i % 2](session), quiet=0.25).data) for i in range(4)][2:]
    end_session(session)
    results = {"sizes": sizes}
    for name in ("pty", "tcp"):
        if name == "pty":
            session, _ = quibe.start(board, words=["-a"])
        else:
            argv = quibe.argv(board, words=["-a"])
            argv.insert(argv.index("--"), "--telnet")
            session = SocketLine(argv, env=TERMINAL_ENV)
            session.read_burst(session.started, quiet=0.25, timeout=10)
        times = []
        for i in range(count + 2):
            sent = session.send(pages[i % 2](session))
            got, last = 0, None
            while got < sizes[i % 2]:
                ready, _, _ = select.select([session.master], [], [], 3)
                if not ready:
                    raise RuntimeError("the answer to a key did not come whole")
                got += len(os.read(session.master, 65536))
                last = time.perf_counter()
            if i >= 2:  # the first two keys bring each page once
                times.append(last - sent)
            time.sleep(gap)
        end_session(session)
        results[name] = summary(times)
    return results
