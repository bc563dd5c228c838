"""The ncurses peer: Debian's dialog showing the same rows as a check list, under the same
pseudo-terminal, driven by the keys a terminal sends in the mode dialog asks for."""

import shutil

from pty_session import PtySession
from quibe_program import TERMINAL_ENV

DIALOG_QUIET = 0.3


def available():
    return shutil.which("dialog") is not None


def argv(names):
    words = ["dialog", "--checklist", "Tag areas", "24", "80", "20"]
    for number, name in enumerate(names, 1):
        words += [str(number), name, "off"]
    return words


def start(names):
    session = PtySession(argv(names), env=TERMINAL_ENV)
    first = session.read_burst(session.started, quiet=DIALOG_QUIET, timeout=10)
    return session, first
