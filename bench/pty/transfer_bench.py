"""ZMODEM downloads through quibe against sz and rz talking directly over the same kind of
link: a pseudo-terminal, a loopback TCP socket of plain bytes (a DOOR32.SYS socket), and
the same socket speaking telnet. The figure is the time from the sender's first header to
the receiver holding the whole file; the closing handshake is left out on both sides."""

import os
import pty
import select
import shutil
import socket
import subprocess
import tempfile
import time

FILE_BYTES = 32 * 1024 * 1024
ZRQINIT = b"**\x18B00"
DOOR32_HANDLE = 5


def _board(catalog_tool):
    path = tempfile.mkdtemp(prefix="quibe-bench-transfer-")
    files = os.path.join(path, "dl")
    os.makedirs(files)
    with open(os.path.join(files, "BIG.BIN"), "wb") as file:
        file.write(os.urandom(FILE_BYTES))
    with open(os.path.join(files, "FILES.BBS"), "w", newline="") as file:
        file.write("BIG.BIN      Thirty-two megabytes of noise\r\n")
    with open(os.path.join(path, "board.ini"), "w") as file:
        file.write("[group 1]\nname = Files\n[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n")
    subprocess.run([catalog_tool, "build", os.path.join(path, "board.ini"), path], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def _wait_for_size(path, size, timeout=120):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            if os.path.getsize(path) >= size:
                return time.monotonic()
        except OSError:
            pass
        time.sleep(0.002)
    raise RuntimeError("the file never arrived whole")


def _read_until(fd, marker, seen, timeout=20):
    end = time.monotonic() + timeout
    while marker not in seen:
        if time.monotonic() > end:
            raise RuntimeError(f"{marker!r} never came")
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            chunk = os.read(fd, 65536)
            if not chunk:
                raise RuntimeError("the line closed")
            seen += chunk
    return seen


def _telnet_filter(line, peer, stop, decode):
    """The caller's telnet: the host's IAC IAC as one 0xFF (it sends no commands during a
    transfer); the caller's 0xFF doubled. Without decode the same relay passes every byte as
    it is (the reference's line has no telnet, but the same hop). Runs until stop()."""
    carry = b""
    while not stop():
        ready, _, _ = select.select([line, peer], [], [], 0.05)
        if line in ready:
            data = os.read(line, 65536)
            if not data:
                return
            if not decode:
                os.write(peer, data)
                continue
            # During the transfer the host sends data only, each 0xFF as IAC IAC; a pair
            # split between reads is joined.
            data = carry + data
            carry = b""
            if data.endswith(b"\xff") and (len(data) - len(data.rstrip(b"\xff"))) % 2 == 1:
                data, carry = data[:-1], b"\xff"
            os.write(peer, data.replace(b"\xff\xff", b"\xff"))
        if peer in ready:
            data = os.read(peer, 65536)
            if data:
                os.write(line, data.replace(b"\xff", b"\xff\xff") if decode else data)


def _receive(line_fd, directory, telnet, decode=True):
    """The caller's rz on line_fd (behind the caller's telnet relay when asked); the arrival
    time of the whole file."""
    target = os.path.join(directory, "BIG.BIN")
    if not telnet:
        rz = subprocess.Popen(["rz", "--binary", "--quiet"], stdin=line_fd, stdout=line_fd,
                              stderr=subprocess.DEVNULL, cwd=directory)
        arrived = _wait_for_size(target, FILE_BYTES)
        rz.kill()
        rz.wait()
        return arrived
    ours, theirs = socket.socketpair()
    rz = subprocess.Popen(["rz", "--binary", "--quiet"], stdin=theirs, stdout=theirs,
                          stderr=subprocess.DEVNULL, cwd=directory)
    theirs.close()
    import threading
    done = threading.Event()
    relay = threading.Thread(target=_telnet_filter, args=(line_fd, ours.fileno(), done.is_set, decode))
    relay.start()
    arrived = _wait_for_size(target, FILE_BYTES)
    done.set()
    relay.join()
    rz.kill()
    rz.wait()
    ours.close()
    return arrived


def _cpu_seconds(pid):
    """quibe's own CPU time so far (not sz's), from the scheduler's nanosecond counters."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as file:
            total += int(file.read().split()[0])
    return total / 1e9


def _tcp_pair():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    client = socket.create_connection(server.getsockname())
    accepted, _ = server.accept()
    server.close()
    return accepted, client


def _direct(kind, board, scratch):
    """sz and rz with nothing between them but the link."""
    source = os.path.join(board, "dl", "BIG.BIN")
    if kind == "pty":
        master, slave = pty.openpty()
        sender_fd, caller_fd, closing = slave, master, [master, slave]
    else:
        host, client = _tcp_pair()
        sender_fd, caller_fd, closing = host.fileno(), client.fileno(), [host, client]
    start = time.monotonic()
    sz = subprocess.Popen(["sz", "--binary", "--quiet", source], stdin=sender_fd, stdout=sender_fd,
                          stderr=subprocess.DEVNULL)
    arrived = _receive(caller_fd, scratch, kind == "telnet", decode=False)
    sz.kill()
    sz.wait()
    for item in closing:
        item.close() if hasattr(item, "close") else os.close(item)
    return arrived - start


def _through_quibe(kind, quibe_path, board, scratch):
    """quibe sends the file as a door would: on a pty (a DOOR32.SYS of comm type 0), or on
    an inherited socket, plain or speaking telnet; the caller tags it and presses D."""
    socket_line = kind != "pty"
    drop = os.path.join(scratch, "DOOR32.SYS")
    with open(drop, "w", newline="") as file:
        file.write("\r\n".join(["2" if socket_line else "0", str(DOOR32_HANDLE), "0", "Bench",
                                "1", "Bench", "Bench", "50", "60", "1", "1"]) + "\r\n")
    args = [quibe_path, "--dropfile", drop, "--system-dir", board, "--module",
            os.path.join(board, "QUIBE"), "--idle-timeout", "0"]
    if kind == "telnet":
        args.append("--telnet")
    args += ["--", "-a"]
    null = os.open(os.devnull, os.O_RDWR)
    if socket_line:
        os.dup2(null, DOOR32_HANDLE)  # held, so that neither end of the pair gets that number
        host, client = _tcp_pair()
        os.dup2(host.fileno(), DOOR32_HANDLE)
        process = subprocess.Popen(args, stdin=null, stdout=null, stderr=null,
                                   pass_fds=(DOOR32_HANDLE,))
        os.close(DOOR32_HANDLE)
        host.close()
        line, keep = client.fileno(), client
    else:
        pid, master = pty.fork()
        if pid == 0:
            os.execv(quibe_path, args)
        process, line, keep = pid, master, None
    _read_until(line, b"Space", b"")
    os.write(line, b"\r")
    _read_until(line, b"BIG.BIN", b"")
    os.write(line, b" ")
    time.sleep(0.3)  # the tag's few changed cells are no text to wait for
    os.write(line, b"d")
    _read_until(line, f"{FILE_BYTES:,} bytes".encode(), b"")
    os.write(line, b"\r")
    _read_until(line, ZRQINIT, b"")
    start = time.monotonic()
    pid = process.pid if socket_line else process
    cpu_before = _cpu_seconds(pid)
    arrived = _receive(line, scratch, kind == "telnet")
    used = _cpu_seconds(pid) - cpu_before
    if socket_line:
        keep.close()
        process.kill()
        process.wait()
    else:
        os.kill(process, 9)
        os.waitpid(process, 0)
        os.close(line)
    os.close(null)
    return arrived - start, used


def transfer_figures(quibe, catalog_tool, runs):
    """Median seconds of each way; quibe's speed against the direct one (the median of each
    pair's, direct then through quibe); quibe's CPU time as a share of its transfer's time
    (the median of the runs' shares)."""
    board = _board(catalog_tool)
    results = {"bytes": FILE_BYTES}
    try:
        for kind in ("pty", "socket", "telnet"):
            direct, relayed, cpu, speeds = [], [], [], []
            for _ in range(runs):
                scratch = tempfile.mkdtemp(prefix="quibe-bench-rz-")
                try:
                    direct.append(_direct(kind, board, scratch))
                finally:
                    shutil.rmtree(scratch, ignore_errors=True)
                scratch = tempfile.mkdtemp(prefix="quibe-bench-rz-")
                try:
                    seconds, used = _through_quibe(kind, quibe.program, board, scratch)
                    relayed.append(seconds)
                    cpu.append(used / seconds)
                    # Each pair runs back to back: on a shared machine the load moves less
                    # within a pair than between the runs of a series.
                    speeds.append(direct[-1] / seconds)
                finally:
                    shutil.rmtree(scratch, ignore_errors=True)
            direct.sort()
            relayed.sort()
            cpu.sort()
            speeds.sort()
            results[kind] = {"direct": direct[len(direct) // 2],
                             "quibe": relayed[len(relayed) // 2],
                             "speed": speeds[len(speeds) // 2],
                             "cpu_share": cpu[len(cpu) // 2]}
    finally:
        shutil.rmtree(board, ignore_errors=True)
    return results


if __name__ == "__main__":
    import sys

    class _Program:
        program = sys.argv[1]

    print(transfer_figures(_Program(), sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 3))
