"""The real quibe program under a pseudo-terminal of 80 x 24."""

import os

from pty_session import PtySession

TERMINAL_ENV = {"TERM": "xterm", "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
FIRST_SCREEN_QUIET = 0.25  # seconds without output after which a screen counts as written


class Quibe:
    """How to start the program on a board."""

    def __init__(self, program):
        self.program = program

    def argv(self, board, charset="utf8", words=()):
        return [self.program, "--system-dir", board.path, "--module",
                os.path.join(board.path, "QUIBE.PEX"), "--charset", charset,
                "--idle-timeout", "0", "--", *words]

    def start(self, board, charset="utf8", words=()):
        """A running session and the burst of its first screen."""
        session = PtySession(self.argv(board, charset, words), env=TERMINAL_ENV)
        first = session.read_burst(session.started, quiet=FIRST_SCREEN_QUIET, timeout=10)
        return session, first

    def runs(self):
        """Whether the program starts at all (for a tree where the host is not built yet)."""
        try:
            with PtySession([self.program, "--version"], env=TERMINAL_ENV) as session:
                session.read_burst(session.started, quiet=0.2, timeout=3)
                return session.wait(3) == 0
        except OSError:
            return False


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def percentile(values, fraction):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


def end_session(session):
    """Ends the run with SIGTERM, which the host takes from any wait (a lone Escape would
    cost its half-second wait each time)."""
    session.close()
