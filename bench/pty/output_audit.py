"""What a stretch of terminal output spends its bytes on, and how much of it a terminal
would not miss.

A small model of an ANSI terminal follows the cursor and the graphic rendition. A colour
sequence is wasted when no character is written before the next one takes effect, or when
the characters it colours would have had the same look without it. The minimum keeps the
characters, the cursor moves that go somewhere new and, before each character whose look
differs from the look in force, the shortest sequence that gives it (from the repertoire
every BBS terminal knows: 0, 1, 30-37, 40-47). A sequence that asks for the look already
asked for is counted apart ("in force").
"""

import re

CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


class Look:
    """Bold, foreground, background; None stands for the terminal's default."""

    __slots__ = ("bold", "fg", "bg")

    def __init__(self, bold=False, fg=None, bg=None):
        self.bold, self.fg, self.bg = bold, fg, bg

    def key(self):
        return (self.bold, self.fg, self.bg)

    def copy(self):
        return Look(self.bold, self.fg, self.bg)

    def apply(self, params):
        for p in params or [0]:
            if p == 0:
                self.bold, self.fg, self.bg = False, None, None
            elif p == 1:
                self.bold = True
            elif p == 22:
                self.bold = False
            elif 30 <= p <= 37:
                self.fg = p
            elif p == 39:
                self.fg = None
            elif 40 <= p <= 47:
                self.bg = p
            elif p == 49:
                self.bg = None


def shortest_change(have, want):
    """Bytes of the shortest SGR sequence that turns look `have` into `want`."""
    if have.key() == want.key():
        return 0
    options = []
    if not have.bold or want.bold:  # no reset needed
        params = []
        if want.bold and not have.bold:
            params.append("1")
        if want.fg != have.fg and want.fg is not None:
            params.append(str(want.fg))
        if want.bg != have.bg and want.bg is not None:
            params.append(str(want.bg))
        if (want.fg is None and have.fg is not None) or (want.bg is None and have.bg is not None):
            params = None  # back to a default colour takes a reset here
        if params:
            options.append(params)
    params = ["0"]
    if want.bold:
        params.append("1")
    if want.fg is not None:
        params.append(str(want.fg))
    if want.bg is not None:
        params.append(str(want.bg))
    options.append(params)
    return min(len("\x1b[" + ";".join(p) + "m") for p in options)


class Terminal:
    """The state a terminal keeps between two stretches of output."""

    def __init__(self, utf8=True, rows=24, columns=80):
        self.utf8 = utf8
        self.rows, self.columns = rows, columns
        self.row, self.column = 1, 1
        self.look = Look()  # the look the sequences so far asked for
        self.shown = Look()  # the look a terminal that gets only the minimum would be in

    def audit(self, data):
        """Counts the bytes of data by kind; returns a dict."""
        counts = dict(total=len(data), text=0, characters=0, colour=0, colour_minimum=0,
                      colour_in_force=0, cursor=0, cursor_idle=0, other=0)
        i = 0
        while i < len(data):
            byte = data[i]
            if byte == 0x1B:
                match = CSI.match(data, i)
                if match is None:
                    # A character-set choice (ESC ( B) or a two-byte sequence (ESC =).
                    length = 3 if data[i + 1:i + 2] in (b"(", b")") else 2
                    counts["other"] += min(length, len(data) - i)
                    i += length
                    continue
                length = match.end() - i
                self._sequence(match.group(1), match.group(2), length, counts)
                i = match.end()
            elif byte in (0x0D, 0x0A, 0x08):
                counts["cursor"] += 1
                if byte == 0x0D:
                    self.column = 1
                elif byte == 0x0A:
                    self.row = min(self.rows, self.row + 1)
                else:
                    self.column = max(1, self.column - 1)
                i += 1
            elif byte < 0x20 or byte == 0x7F:
                counts["other"] += 1
                i += 1
            else:
                width = self._character_width(data, i)
                counts["text"] += width
                counts["characters"] += 1
                counts["colour_minimum"] += shortest_change(self.shown, self.look)
                self.shown = self.look.copy()
                self.column = min(self.columns, self.column + 1)
                i += width
        counts["colour_excess"] = counts["colour"] - counts["colour_minimum"]
        counts["minimum"] = (counts["text"] + counts["colour_minimum"] + counts["cursor"]
                             - counts["cursor_idle"] + counts["other"])
        return counts

    def _character_width(self, data, i):
        if not self.utf8 or data[i] < 0xC0:
            return 1
        length = 2 if data[i] < 0xE0 else 3 if data[i] < 0xF0 else 4
        return min(length, len(data) - i)

    def _sequence(self, params, final, length, counts):
        if params.startswith(b"?"):  # a mode of the terminal's own
            counts["other"] += length
            return
        numbers = [int(p) if p else 0 for p in params.split(b";")] if params else []
        if final == b"m":
            counts["colour"] += length
            before = self.look.key()
            self.look.apply(numbers)
            if self.look.key() == before:
                counts["colour_in_force"] += length  # asks for the look already asked for
        elif final in (b"H", b"f"):
            counts["cursor"] += length
            row = numbers[0] if len(numbers) > 0 and numbers[0] else 1
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            if (row, column) == (self.row, self.column):
                counts["cursor_idle"] += length
            self.row, self.column = row, column
        elif final in (b"J", b"K", b"X"):
            # Erasing fills with the background in force, so it uses the look like a character.
            counts["other"] += length
            counts["colour_minimum"] += shortest_change(self.shown, self.look)
            self.shown = self.look.copy()
            if final == b"J" and numbers[:1] == [2]:
                self.row, self.column = 1, 1  # as ANSI.SYS does; the frame relies on it
        elif final in (b"A", b"B", b"C", b"D", b"G", b"d"):
            counts["cursor"] += length
            n = numbers[0] if numbers and numbers[0] else 1
            if final == b"A":
                self.row = max(1, self.row - n)
            elif final == b"B":
                self.row = min(self.rows, self.row + n)
            elif final == b"C":
                self.column = min(self.columns, self.column + n)
            elif final == b"D":
                self.column = max(1, self.column - n)
            elif final == b"G":
                self.column = n
            else:
                self.row = n
        else:
            counts["other"] += length
