#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/TARGET/.

The targets read their input through libFuzzer's FuzzedDataProvider: texts and byte runs from
the front of the input, numbers from its back (the first number read is the last byte). Each
seed below is laid out that way, so that it starts the fuzzer on a meaningful case."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Seed:
    def __init__(self):
        self.front = b""
        self.back = []  # bytes in the order they are consumed

    def text(self, value):
        """A ConsumeRandomLengthString text: backslashes doubled, ended by a backslash pair."""
        data = value if isinstance(value, bytes) else value.encode("latin-1")
        self.front += data.replace(b"\\", b"\\\\") + b"\\ "
        return self

    def raw(self, value):
        """Bytes taken by ConsumeBytes or ConsumeRemainingBytes."""
        self.front += value if isinstance(value, bytes) else value.encode("latin-1")
        return self

    def number(self, value, width):
        """A number read from the back in width bytes, most significant byte first."""
        value &= (1 << (8 * width)) - 1
        for k in range(width):
            self.back.append((value >> (8 * (width - 1 - k))) & 0xFF)
        return self

    def bytes(self):
        return self.front + bytes(reversed(self.back))


def write(target, name, seed):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(seed.bytes() if isinstance(seed, Seed) else seed)


# --- settings: section and key picks, default text, buffer size, defaults, then the file.
SECTIONS = ["Keyword", "Filename", "List", "Send", "Receive", "EditTags", "Colors"]
KEYS = ["Function", "NoParam", "Data", "Bracket", "Digits", "LeadDot", "FillDot", "NameText",
        "TaggedText", "FlagOne", "FlagTwo", "FlagThree"]

MODULE_SETTINGS = (
    "; Quibe settings\n[Keyword]\nFunction=35\nNoParam=False\nData=/K\n"
    "[Filename]\nFunction = 36\nData= /F \n[List]\nFunction=31\nNoParam=1\nData=/L ; remark\n"
    "[Send]\nData=\n[Receive]\nData=/R\n[EditTags]\nFunction=68\n"
    "[Colors]\nBracket=4\n  Digits = 3\nLeadDot=2\nFillDot\nNameText=-7x\nTaggedText=40000\n")


def settings_seed(section, key, file_text, size=128, default="none", default_number=99,
                  default_flag=1):
    seed = Seed()
    no_section = section is None
    seed.number(1 if no_section else 0, 1)
    if section in SECTIONS:
        seed.number(SECTIONS.index(section), 1)
    else:
        seed.number(len(SECTIONS), 1).text(section or "")
    if key in KEYS:
        seed.number(KEYS.index(key), 1)
    else:
        seed.number(len(KEYS), 1).text(key)
    seed.text(default)
    seed.number(size, 2).number(default_number, 2).number(default_flag, 1)
    return seed.raw(file_text)


write("settings", "module_file", settings_seed("Colors", "Bracket", MODULE_SETTINGS))
write("settings", "data_with_remark", settings_seed("List", "Data", MODULE_SETTINGS, size=5))
write("settings", "key_alone", settings_seed("Colors", "FillDot", MODULE_SETTINGS))
write("settings", "crlf_bool", settings_seed(
    "Keyword", "NoParam", MODULE_SETTINGS.replace("\n", "\r\n")))
write("settings", "long_line", settings_seed(
    "Send", "Data", "[Send]\nData=" + "x" * 300 + "\nFunction=9\n", size=300))
write("settings", "nul_and_binary", settings_seed(
    "Colors", "Digits", "[Colors]\nDig\0its=1\nDigits=\0 7\n\xff\xfe[Colors\x00]\n", size=1))
write("settings", "no_section", settings_seed(None, "Top", "Top = 1\n[Colors]\nTop=2\n"))
write("settings", "long_section_name", settings_seed(
    "S" * 100, "K", "[" + "S" * 100 + "]\nK=True\n", size=0))


# --- catalogue: caller, filter, which files exist, the split, then both files' bytes.
def group_record(name, level=0, required=0, forbidden=0):
    data = name.encode("latin-1")[:80].ljust(80, b"\0")
    return data + struct.pack("<HII", level, required, forbidden) + b"\0" * 10


def area_record(name, level=0, required=0, forbidden=0, cd=0, mark_n=0, mark_f=0,
                groups=(0, 0, 0, 0), all_groups=0):
    data = bytearray(name.encode("latin-1")[:0xF0].ljust(0xF0, b"\0") + b"\0" * (266 - 0xF0))
    struct.pack_into("<HI", data, 0xF0, level, required)
    data[0xF6] = cd
    data[0xFB] = mark_n
    data[0xFC] = mark_f
    data[0xFD:0x101] = bytes(groups)
    data[0x101] = all_groups
    struct.pack_into("<I", data, 0x103, forbidden)
    return bytes(data)


def catalogue_seed(groups, areas, level=10, flags=0, group_filter=-1, write_groups=True,
                   write_areas=True, empty_slots=0):
    seed = Seed()
    seed.number(level, 2).number(flags, 4).number(group_filter + 32768, 2)
    seed.number(0xFFFFFFFF if write_groups else 0, 4).number(0xFFFFFFFF if write_areas else 0, 4)
    if empty_slots:
        seed.number(0, 1).number(empty_slots - 9900, 2)
    else:
        seed.number(1, 1)
    total = len(groups) + len(areas) + 16
    width = 1 if total < 256 else 2 if total < 65536 else 4
    seed.number(len(groups), width)
    return seed.raw(groups + areas)


GROUPS = (group_record("Utilities") + group_record("Games") + group_record("Sysop", 100)
          + group_record(""))
AREAS = (area_record("DOS utilities", groups=(1, 0, 0, 0))
         + area_record("Arcade", groups=(2, 0, 0, 0), cd=1, mark_n=1, mark_f=1)
         + area_record("New uploads", all_groups=1)
         + area_record("Hidden", level=100, groups=(1, 0, 0, 0))
         + area_record("Forbidden", forbidden=1, groups=(1, 2, 3, 4)))
write("catalogue", "small_board", catalogue_seed(GROUPS, AREAS))
write("catalogue", "group_filter", catalogue_seed(GROUPS, AREAS, group_filter=2, flags=1))
write("catalogue", "short_last_records", catalogue_seed(GROUPS + b"Tail", AREAS + b"x" * 68))
write("catalogue", "long_names", catalogue_seed(
    group_record("G" * 64) + group_record("H" * 65) + group_record("I" * 80),
    area_record("A" * 64) + area_record("B" * 65) + area_record("C" * 239)
    + area_record("D" * 240)))
write("catalogue", "hostile_bytes", catalogue_seed(
    group_record("100% %s%n\x01\x04\x07\x1b[2J\t\r\n"),
    area_record("\x02\x03\x04\x05%d%%\xfa\xff\x7f", groups=(255, 0, 0, 0))))
write("catalogue", "missing_files", catalogue_seed(GROUPS, AREAS, write_groups=False,
                                                   write_areas=False))
write("catalogue", "empty_files", catalogue_seed(b"", b""))
write("catalogue", "five_digit_numbers", catalogue_seed(GROUPS, AREAS * 5, empty_slots=9990))

# --- key input: the tick count, then events, each a kind and its values.
CURSOR_SCANS = [0x47, 0x48, 0x4B, 0x4D, 0x4F, 0x50, 0x52, 0x53]


def key_seed(events, ticks=0):
    seed = Seed()
    seed.number(ticks, 4)
    for event in events:
        kind, value = event[0], event[1]
        if kind == "c":
            seed.number(0, 1).number(value, 1)
        elif kind == "x":
            seed.number(1, 1).number(value, 1)
        elif kind == "local":
            seed.number(2, 1).number(1, 1).number(CURSOR_SCANS.index(value), 1)
        elif kind == "local_any":
            seed.number(2, 1).number(0, 1).number(value, 2)
        else:
            seed.number(3, 1).number(value - 1, 1)
    return seed


def chars(text):
    return [("c", ord(c)) for c in text]


write("key_input", "cursor_sequences", key_seed(chars("\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[K")))
write("key_input", "lone_escape", key_seed(chars("\x1b") + [("idle", 9)] + chars("a")))
write("key_input", "unknown_sequences", key_seed(
    chars("\x1b[Z\x1bx\x1b[") + [("idle", 12)] + chars("\x1b[1;5A")))
write("key_input", "extended_keys", key_seed([("x", s) for s in CURSOR_SCANS + [0x49, 0x3B, 0x1B]]))
write("key_input", "local_keys", key_seed(
    [("local", 0x48), ("local_any", 0x3B00), ("c", 0x1B), ("local", 0x50), ("idle", 3),
     ("local", 0x4B), ("c", ord("["))] + [("local", 0x4D)] * 16))
write("key_input", "high_characters", key_seed(chars("\xe9\x80\xff\x7f\x01")))
write("key_input", "tick_wrap", key_seed(chars("\x1b") + [("idle", 5)] + chars("[A"),
                                         ticks=0xFFFFFFFC))


# --- options: option text or not, the word count, then the words.
def options_seed(words, option_text=None):
    seed = Seed()
    if option_text is None:
        seed.number(1, 1)
    else:
        seed.number(0, 1).text(option_text)
    seed.number(len(words), 1)
    for word in words:
        seed.text(word)
    return seed


PEX = "C:\\BBS\\PEX\\QUIBE.PEX"
write("options", "menu_command", options_seed([PEX, "-au", "/g", "-fBROWSE.CFG", "-n", "3", "list"]))
write("options", "unknown_and_dropped", options_seed([PEX, "-xa", "-:", "-", "-c"]))
write("options", "double_dash", options_seed([PEX, "-N-1", "--", "-a"]))
write("options", "missing_argument", options_seed([PEX, "-u", "-f"]))
write("options", "long_word", options_seed([PEX, "-" + "a" * 290]))
write("options", "random_text", options_seed([PEX, "-ab", "-c", "x", "-?"], "ab:c::?"))

# --- module: settings variant, options, allocation failure, then the caller's keys.
LETTERS = "HhSsEeTtGgIiAaFfKkDdUuYyNnRrQ0123456789 \r"
SCANS = [0x47, 0x48, 0x4B, 0x4D, 0x4F, 0x50, 0x52, 0x53, 0x49]
NAMED_SCANS = {"home": 0x47, "up": 0x48, "left": 0x4B, "right": 0x4D, "end": 0x4F,
               "down": 0x50}


def module_seed(keys, settings=1, options=0, group=None, fail_at=None):
    seed = Seed()
    seed.number(settings, 1).number(options, 1)
    if options & 16:
        seed.number(group + 2, 1)
    seed.number(0 if fail_at else 1, 1).number((fail_at or 1) - 1, 1)
    for key in keys:
        if key in NAMED_SCANS:
            seed.number(3, 1).number(SCANS.index(NAMED_SCANS[key]), 1)
        elif key == "esc":
            seed.number(5, 1)
        elif key.startswith("line:"):
            seed.number(8, 1).text(key[5:])
        else:
            for c in key:
                seed.number(0, 1).number(LETTERS.index(c), 1)
    return seed


write("module", "browse_and_leave", module_seed(["down", "\r", "right", "left", "end", "home", "esc"]))
write("module", "tag_and_download", module_seed(
    ["i", " ", " ", "down", " ", "t", "d", "t", "t", "u", "esc"]))
write("module", "area_search", module_seed(
    ["i", "s", "a", "line:area", " ", "\r", " ", "esc", "\r", "s", "f", "g", "i"]))
write("module", "list_tagged", module_seed(["i", " ", " ", " ", "\r", "y", "n", "g", "h", "esc"]))
write("module", "chooser", module_seed(["down", "\r"], options=4))
write("module", "area_list_only", module_seed(["right", "e", "s", "k", "a", "h", "esc"], options=1 | 8))
write("module", "group_filter", module_seed(["t", "d", "g", "esc"], settings=2, options=1 | 16,
                                            group=2))
write("module", "failed_allocation", module_seed(["\r", "esc"], fail_at=3))


# --- terminal keys: the character set, the pause stride, whether lone Escapes are passed at
# once, then the terminal's bytes.
def terminal_seed(data, utf8=True, stride=0, pass_escapes=False):
    seed = Seed()
    seed.number(1 if utf8 else 0, 1).number(stride, 1).number(1 if pass_escapes else 0, 1)
    return seed.raw(data)


write("terminal_keys", "cursor_keys", terminal_seed(
    b"\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x1b[F\x1bOF"))
write("terminal_keys", "escape_then_cursor", terminal_seed(b"\x1b\x1b[A\x1b\r\x1b\x1b\x1bOBx"))
write("terminal_keys", "function_and_mouse", terminal_seed(
    b"\x1b[15~\x1b[1;5A\x1bOP\x1b[[A\x1b[M !!\x1b[<0;1;1M\x1b[200~paste\x1b[201~\x1b[I"))
write("terminal_keys", "line_ends", terminal_seed(b"a\r\nb\r\0c\nd\r\r", stride=3))
write("terminal_keys", "utf8_text", terminal_seed("é±░▓█·─ÿ€😀".encode("utf-8") + b"\xc3\x28\xe2\x82"))
write("terminal_keys", "cp437_bytes", terminal_seed(bytes(range(0x20, 0x100)), utf8=False))
write("terminal_keys", "alt_keys", terminal_seed(b"\x1ba\x1b\x7f\x1b(B\x1b#8\x1b\x01", stride=2))
write("terminal_keys", "passed_escapes", terminal_seed(
    b"\x1b[B\x1bOA\x1b[6~\x1b[15~\x1b[x\x1bOPq", stride=1, pass_escapes=True))
write("terminal_keys", "escape_ending_a_read", terminal_seed(
    b"a" * 255 + b"\x1b" + b"b" * 255 + b"\x1b[5;5~x"))


# --- telnet: the count and sizes of the pieces read, then the client's bytes.
def telnet_seed(data, pieces=()):
    seed = Seed()
    seed.number(len(pieces), 1)
    for piece in pieces:
        seed.number(piece, 1)
    return seed.raw(data)


IAC, SB, SE, WILL, WONT, DO, DONT = 255, 250, 240, 251, 252, 253, 254
write("telnet", "negotiation", telnet_seed(bytes(
    [IAC, DO, 1, IAC, DO, 3, IAC, WILL, 3, IAC, WILL, 0, IAC, DO, 0, IAC, WILL, 24, IAC, WILL, 31,
     IAC, DONT, 1, IAC, WONT, 3]) + b"hello", pieces=(2, 1, 4)))
write("telnet", "subnegotiation", telnet_seed(
    bytes([IAC, SB, 24, 0]) + b"xterm-256color" + bytes([IAC, SE, IAC, SB, 31, 0, 80, 0, 24, IAC,
                                                        SE]) + b"\x1b[A\r\0x\r\n",
    pieces=(3, 3, 3)))
write("telnet", "escaped_and_broken", telnet_seed(
    bytes([IAC, IAC, 0x41, IAC, 241, IAC, SB, 1, IAC, IAC, IAC, 1, IAC, SE, IAC]) + b"\r\0\r\0",
    pieces=(1, 1, 1, 1, 1)))
write("telnet", "long_subnegotiation", telnet_seed(bytes([IAC, SB, 24]) + b"z" * 1100 + b"after"))


# --- drop files: which name, then the file's text.
DROP_NAMES = ["DOOR32.SYS", "door.sys", "DORINFO1.DEF", "DORINFO9.DEF", "/bbs/node3/DOOR32.SYS",
              "drop.txt"]


def drop_seed(name, text):
    seed = Seed()
    if name in DROP_NAMES:
        seed.number(DROP_NAMES.index(name), 1)
    else:
        seed.number(len(DROP_NAMES), 1).text(name)
    return seed.raw(text)


DOOR32 = "2\r\n7\r\n38400\r\nMystic 1.12\r\n1\r\nJohn Doe\r\nJD\r\n100\r\n45\r\n1\r\n3\r\n"
DOOR_SYS = "\r\n".join(
    ["COM1:", "38400", "8", "2", "38400", "Y", "Y", "Y", "Y", "Jane Roe", "Springfield",
     "555-1234", "555-9876", "secret", "50", "12", "01/01/24", "3600", "60", "GR", "24", "N",
     "", "", "", "", "", "", "", "", "0"] + [""] * 21) + "\r\n\x1a"
DORINFO = "\n".join(["My BBS", "Sys", "Op", "COM1", "38400 BAUD,N,8,1", "0", "ALICE", "SMITH",
                     "Town", "1", "20", "30", "-1"]) + "\n"
write("drop_file", "door32", drop_seed("DOOR32.SYS", DOOR32))
write("drop_file", "door32_by_content", drop_seed("drop.txt", DOOR32.replace("\r\n", "\n")))
write("drop_file", "door_sys", drop_seed("door.sys", DOOR_SYS))
write("drop_file", "dorinfo", drop_seed("DORINFO9.DEF", DORINFO))
write("drop_file", "dorinfo_by_content", drop_seed("other", DORINFO))
write("drop_file", "broken_numbers", drop_seed(
    "DOOR32.SYS", DOOR32.replace("100\r\n", "99999999999999999999\r\n")))

# --- host configuration: the file's text.
with open(os.path.join(HERE, "..", "demo", "quibe-host.ini"), "rb") as demo:
    write("host_config", "demo", demo.read())
write("host_config", "every_key", (
    "[Host]\r\nSystemDir = /bbs\r\nModule=/bbs/quibe/QUIBE\r\nNode = 7\r\nCharset = utf8\r\n"
    "IdleTimeout = 0\r\nLog = /tmp/q.log\r\n[Functions]\r\n31 = /bin/ls -l {data}\r\n"
    "32 = sz \"{dropfile}\" '{node}' {function}\r\n# remark\r\n; remark\r\n").encode())
write("host_config", "wrong_values", b"[Host]\nNode = 0\nCharset = ebcdic\n[Functions]\n"
      b"99999 = x\nabc = y\n32 = \"unclosed\n[Other]\nkey\n")

# --- listing: a pattern (its length first), then an area's FILES.BBS.
def listing_seed(pattern, text):
    return Seed().text(pattern).raw(text)


write("listing", "files_bbs", listing_seed("*.zip", (
    "---- Games ----\r\nDOOM.ZIP  Doom shareware\r\n         | episode one\r\n"
    "QUAKE.ZIP Quake\r\n    + test version\r\n\xc4\xc4\xc4 rule\r\nLONELY.TXT\r\n\x1a").encode("latin-1")))
write("listing", "no_line_ends", listing_seed("d??m", b"A.ZIP " + b"x" * 3000 + b"\0\0\tB"))

# --- upload_name: a name, a description, then the listing its line is added to.
def upload_name_seed(name, description, listing):
    return Seed().text(name).text(description).raw(listing)


write("upload_name", "dos_listing", upload_name_seed("NEW.ZIP", "A new file", (
    "---- Uploads ----\r\nOLD.ZIP      old\r\n             | more\r\n\x1a").encode("latin-1")))
write("upload_name", "lf_unended", upload_name_seed(
    "caf\x82.txt", "", "ONE.TXT one\nTWO.TXT".encode("latin-1")))
write("upload_name", "hostile_description", upload_name_seed(
    "A" * 64, "two\r\nFAKE.EXE  lines\x1a" + "x" * 1000, b"   no file yet\r\n=== header"))
write("upload_name", "empty_listing", upload_name_seed("readme-2.txt", "  words  ", b""))


# --- placing: from the back whether a file-size limit holds and how far past the listing's
# size, then the name, a name already on disk, a description, the upload's bytes, and the
# listing.
def placing_seed(name, on_disk, description, content, listing, limited=0, headroom=0):
    seed = Seed().number(limited, 1).number(headroom, 1)
    return seed.text(name).text(on_disk).text(description).text(content).raw(listing)


PLACING_LISTING = "OLD.ZIP      old\r\n---- header\r\nSECOND.TXT   two\r\n".encode("latin-1")
write("placing", "placed", placing_seed("NEW.ZIP", "Game.Zip", "Uploaded", "zip", PLACING_LISTING))
write("placing", "limited", placing_seed(
    "NEW.ZIP", "", "Cut off", "zip", PLACING_LISTING + b"\x1aSAUCE00", limited=1, headroom=5))
write("placing", "taken_on_disk", placing_seed("game.zip", "GAME.ZIP", "mine", "x", PLACING_LISTING))
write("placing", "taken_in_listing", placing_seed("old.zip", "", "mine", "x", PLACING_LISTING))
write("placing", "no_listing_end", placing_seed("new.txt", "", "", "", b"OLD.ZIP old"))

# --- bbs_import: a byte choosing the reader (0 config.hjson, 1 file.ini, 2 Mystic's two
# record files cut in half, 3 an access requirement), then the file.
SAMPLES = os.path.join(HERE, "..", "tests", "board", "samples")


def sample(path):
    with open(os.path.join(SAMPLES, path), "rb") as f:
        return f.read()


write("bbs_import", "config_hjson", b"\0" + sample("enigma/config/config.hjson"))
write("bbs_import", "file_ini", b"\1" + sample("synchronet/ctrl/file.ini"))
mystic_group = bytes([7]) + b"General" + bytes(23) + bytes([3]) + b"s20" + bytes(28) + b"\0"
mystic_base = bytearray(495)
mystic_base[2:2 + 8] = bytes([7]) + b"Uploads"
mystic_base[187:187 + 11] = bytes([10]) + b"(z1|z2)fA!"
mystic_base[373:373 + 9] = bytes([8]) + b"/m/files"
write("bbs_import", "mystic_records", b"\2" + mystic_group * 8 + bytes(mystic_base) * 1)
write("bbs_import", "ars", b"\3LEVEL 50 AND FLAG X NOT FLAG K")
write("bbs_import", "acs", b"\3(z1|z2)s10fA!fB")

# --- screen_model: a byte choosing the character set (bit 1: UTF-8, else CP437) and whether
# each paint leaves the pen in force (bit 2), then the host's output with a NUL at each flush.
SCREEN_START = b"\x1b[0;49;37m\x1b[2J\x1b[H"
write("screen_model", "list_page",
      b"\1" + SCREEN_START + b"\x1b[0;36mQ\x1b[1;37muibe\r\n\x1b[0;34m\xe2\x94\x80\xe2\x94\x80\r\n"
      b"\x1b[1;44;33m[\x1b[1;44;37m   1\x1b[1;44;33m]\x1b[1;49;37m\x1b[3;5H\0"
      b"\x1b[3;1H\x1b[0;34m[   \x1b[0;33m1\x1b[0;34m]\x1b[4;1H\x1b[1;44;33m[\x1b[1;44;37m   2"
      b"\x1b[1;44;33m]\x1b[1;49;37m\x1b[4;5H\0")
write("screen_model", "cp437_page_change",
      b"\0" + SCREEN_START + b"\x1b[3;1H\x1b[0;34m[  \x1b[1;33m21\x1b[0;34m]\xfa\xfaName one\r\n"
      b"\x1b[24;1H\x1b[K\x1b[0;36mMore\0\x1b[3;1H\x1b[0;34m[  \x1b[1;33m41\x1b[0;34m]\xfa\xfaTwo\r\n\0")
write("screen_model", "notice",
      b"\1" + SCREEN_START + b"\x1b[5;10Hab\0\x1b7\x1b[s\x1b[1;30H\x1b[0;1;33m   2 minutes left"
      b"\x1b[0;37m\x1b[u\x1b8\0")
write("screen_model", "notice_pen_in_force",
      b"\3" + SCREEN_START + b"\x1b[5;10Hab\0\x1b7\x1b[s\x1b[1;30H\x1b[0;1;33m   2 minutes left"
      b"\x1b[0;37m\x1b[u\x1b8\0")
write("screen_model", "lost_and_found",
      b"\0" + SCREEN_START + b"abc\x1b[3L\tdef\0\x1b[0;37m\x1b[2J\x1b[1;1Hxyz\x1b[1;80HQR\0")

# --- result_file: the numbers from the back (file group, file area, option flags, a mode: 0
# no request, 1 its fields as given, 2 composed from the data text and an AREACODE.TXT, the
# function), then the data text, and the areas and codes or the AREACODE.TXT text.
def result_seed(mode, function, data, *rest, group=2, area=17, flags=10):
    seed = Seed().number(group, 2).number(area, 2).number(flags, 4).number(mode, 1)
    seed.number(function, 2).text(data)
    if mode == 1:
        seed.text(rest[0]).raw(rest[1])
    elif mode == 2:
        seed.raw(rest[0])
    return seed


write("result_file", "chooser", result_seed(0, 0, ""))
write("result_file", "download", result_seed(1, 32, "+1 +8 ", "1 8", "main_uploads -"))
write("result_file", "lone_cr", result_seed(1, 31, "x\rFunction=33\r 5", "5", "prog_howto"))
write("result_file", "dos_paths", result_seed(1, 45, "C:\\QUIBE\\x86\\HELP.HLP\\", "*", "*"))
write("result_file", "composed", result_seed(
    2, 35, "/K \x1b[0m +3 +17 9 *x\\x41", "; codes\n3=games\n17=a\\x7F\n9=cr\rin\n"))


# --- archive_description: an uploaded archive, or a description file's text, as it is.
def archive_seed(kind, members):
    """A zip or a gzip-compressed tar of these (name, bytes) members, made in memory."""
    import io
    import tarfile
    import zipfile
    buffer = io.BytesIO()
    if kind == "zip":
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, data in members:
                archive.writestr(zipfile.ZipInfo(name, (1994, 5, 1, 12, 0, 0)), data)
    else:
        import gzip
        # gzip's own header dated 0, so the seed is the same each time it is made.
        with gzip.GzipFile(fileobj=buffer, mode="wb", mtime=0) as packed:
            with tarfile.open(fileobj=packed, mode="w") as archive:
                for name, data in members:
                    info = tarfile.TarInfo(name)
                    info.size = len(data)
                    info.mtime = 767793600
                    archive.addfile(info, io.BytesIO(data))
    return buffer.getvalue()


DIZ = b"Demo v1.0\r\n\x1b[1;33mbright\x1b[0m line\r\n| a bar first\r\n" + b"W" * 60 + b"\r\n"
write("archive_description", "zip_with_diz", archive_seed(
    "zip", [("FILE_ID.DIZ", DIZ), ("PROG.EXE", b"MZ" + bytes(200))]))
write("archive_description", "zip_with_sdi", archive_seed("zip", [("desc.sdi", b"From the SDI\n")]))
write("archive_description", "zip_deep_diz", archive_seed("zip", [("sub/FILE_ID.DIZ", DIZ)]))
write("archive_description", "tgz_with_diz", archive_seed("tgz", [("FILE_ID.DIZ", DIZ)]))
write("archive_description", "diz_text", DIZ + b"\x1a after the end mark")
