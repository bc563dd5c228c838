"""The real program with its caller on a loopback TCP connection, as inetd or a telnet
listener hands it over (the socket on stdin and stdout, telnet spoken): the same reads,
keys and counters as PtySession, over the socket instead of a pty."""

import os
import signal
import socket

from pty_session import PtySession, spawn


def tcp_pair():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    client = socket.create_connection(server.getsockname())
    accepted, _ = server.accept()
    server.close()
    return accepted, client


class SocketLine(PtySession):
    """argv on the host's end of a TCP connection; the session holds the caller's end.
    The caller's telnet client is this reader: the host's negotiation is read as output and
    left unanswered, which a client may do."""

    def __init__(self, argv, env=None):  # pylint: disable=super-init-not-called
        import time
        host, client = tcp_pair()
        self.started = time.perf_counter()
        with open(os.devnull, "r+b") as null:
            self.pid = spawn(argv, host.fileno(), host.fileno(), null.fileno(), env)
        host.close()
        self.client = client
        self.master = client.fileno()
        self.status = None
        self.transcript = bytearray()

    def close(self):
        if self.alive():
            os.kill(self.pid, signal.SIGTERM)
            if self.wait(1.0) is None:
                os.kill(self.pid, signal.SIGKILL)
                self.wait(1.0)
        self.client.close()
