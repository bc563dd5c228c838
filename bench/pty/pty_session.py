"""A program run under a pseudo-terminal, as a caller's terminal would run it.

The session owns the master side: it writes keys, reads what the program writes back with
the time each byte arrived, and reads the program's counters from /proc.
"""

import fcntl
import os
import shutil
import select
import signal
import struct
import termios
import time

class Burst:
    """What the program wrote after one stimulus: the bytes and when they came."""

    def __init__(self, data, sent, first, last, arrivals=()):
        self.data = data
        self.sent = sent  # when the stimulus was written (or the program started)
        self.first = first  # arrival of the first byte, None when nothing came
        self.last = last  # arrival of the last byte
        self.arrivals = arrivals  # (bytes so far, when) after each read

    def latency(self):
        """Seconds from the stimulus to the last byte of the answer."""
        return None if self.last is None else self.last - self.sent

    def delay(self):
        """Seconds from the stimulus to the first byte of the answer."""
        return None if self.first is None else self.first - self.sent

    def latency_to(self, text):
        """Seconds from the stimulus to the arrival of the end of text's first occurrence;
        None when it never came."""
        found = self.data.find(text)
        if found < 0:
            return None
        end = found + len(text)
        return next(stamp for count, stamp in self.arrivals if count >= end) - self.sent


def spawn(argv, stdin, stdout, stderr, env=None, terminal=None):
    """Starts argv with the given descriptors as 0, 1 and 2 in a new session; its pid.
    posix_spawn, so that this harness adds as little as it can before the exec. With
    terminal (a pty's slave path), the child opens it as its controlling terminal."""
    actions = []
    if terminal is not None:
        # A session leader that opens a terminal gets it as its controlling terminal.
        actions += [(os.POSIX_SPAWN_OPEN, 0, terminal, os.O_RDWR, 0),
                    (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
    else:
        actions += [(os.POSIX_SPAWN_DUP2, fd, target)
                    for target, fd in ((0, stdin), (1, stdout), (2, stderr))]
    path = shutil.which(argv[0]) or argv[0]
    return os.posix_spawn(path, argv, dict(os.environ if env is None else env),
                          file_actions=actions, setsid=True)


def time_program(argv, runs=1):
    """Seconds from spawn to exit of argv with its output thrown away, one a run."""
    times = []
    with open(os.devnull, "r+b") as null:
        for _ in range(runs):
            start = time.perf_counter()
            pid = spawn(argv, null.fileno(), null.fileno(), null.fileno())
            _, status = os.waitpid(pid, 0)
            times.append(time.perf_counter() - start)
            if os.waitstatus_to_exitcode(status) != 0:
                raise RuntimeError(f"{argv[0]} failed")
    return times


class PtySession:
    """argv running on a pseudo-terminal of rows x columns; the session holds the master."""

    def __init__(self, argv, env=None, rows=24, columns=80):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        child_env = dict(os.environ if env is None else env)
        os.set_inheritable(master, False)
        os.set_inheritable(slave, False)
        self.started = time.perf_counter()
        try:
            pid = spawn(argv, None, None, None, child_env, terminal=os.ttyname(slave))
        except BaseException:
            os.close(master)
            os.close(slave)
            raise
        os.close(slave)
        self.pid = pid
        self.master = master
        self.status = None
        self.transcript = bytearray()

    # Output.

    def read_burst(self, sent, quiet=0.02, timeout=5.0, until=None):
        """Reads until the output has been quiet for `quiet` seconds after its last byte, or
        `timeout` passes with nothing; with until, not before those bytes have come (or the
        timeout has passed)."""
        data = bytearray()
        arrivals = []
        first = last = None
        deadline = sent + timeout
        while True:
            now = time.perf_counter()
            if last is not None and (until is None or until in data):
                wait = last + quiet - now
            else:
                wait = deadline - now
            if wait <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # EIO: the program has closed the terminal
                chunk = b""
            stamp = time.perf_counter()
            if not chunk:
                break
            data += chunk
            arrivals.append((len(data), stamp))
            if first is None:
                first = stamp
            last = stamp
        self.transcript += data
        return Burst(bytes(data), sent, first, last, arrivals)

    def drain(self, quiet=0.1):
        return self.read_burst(time.perf_counter(), quiet=quiet, timeout=quiet)

    # Input.

    def cursor_key(self, letter):
        """The bytes a terminal sends for a cursor key (A up, B down, C right, D left): in
        application mode when the program has asked for it, as ncurses programs do."""
        normal = self.transcript.rfind(b"\x1b[?1l")
        application = self.transcript.rfind(b"\x1b[?1h")
        return (b"\x1bO" if application > normal else b"\x1b[") + letter.encode()

    def send(self, data):
        """Writes the bytes in one write, as a terminal sends a key; returns when."""
        stamp = time.perf_counter()
        os.write(self.master, data)
        return stamp

    def key(self, data, quiet=0.02, timeout=5.0, until=None):
        return self.read_burst(self.send(data), quiet=quiet, timeout=timeout, until=until)

    # The process.

    def _proc(self, name):
        with open(f"/proc/{self.pid}/{name}") as file:
            return file.read()

    def status_fields(self):
        fields = {}
        for line in self._proc("status").splitlines():
            key, _, value = line.partition(":")
            fields[key] = value.strip()
        return fields

    def peak_rss(self):
        """Bytes: the high-water mark of the resident set."""
        return int(self.status_fields()["VmHWM"].split()[0]) * 1024

    def cpu_seconds(self):
        """CPU time of every thread, from the scheduler's nanosecond counters."""
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{task}/schedstat") as file:
                total += int(file.read().split()[0])
        return total / 1e9

    def wakeups(self):
        """Context switches of every thread: each sleep that ended is one."""
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{task}/status") as file:
                for line in file:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def alive(self):
        if self.status is not None:
            return False
        pid, status = os.waitpid(self.pid, os.WNOHANG)
        if pid == 0:
            return True
        self.status = status
        return False

    def wait(self, timeout=2.0):
        """The exit status, or None when the program is still running after timeout."""
        deadline = time.perf_counter() + timeout
        while self.alive():
            if time.perf_counter() >= deadline:
                return None
            try:
                ready, _, _ = select.select([self.master], [], [], 0.01)
                if ready:
                    self.transcript += os.read(self.master, 65536)
            except OSError:
                time.sleep(0.01)
        return os.waitstatus_to_exitcode(self.status)

    def close(self):
        if self.alive():
            os.kill(self.pid, signal.SIGTERM)
            if self.wait(1.0) is None:
                os.kill(self.pid, signal.SIGKILL)
                self.wait(1.0)
        os.close(self.master)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
