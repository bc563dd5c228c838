#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace quibe::terminal {

// A menu function handed back to the BBS: the session ended on it, and the BBS carries it out.
struct HandOffFields {
  std::int16_t function = 0;
  std::string data;   // the data text exactly as the module composed it
  std::string areas;  // the area numbers the data text names, blank-separated, or "*"
  std::string codes;  // the BBS's codes of those areas in the same order ("-" for none), or "*"
};

// The chooser's answer for BBS scripts, written when the run ends:
//   FileGroup=N
//   FileArea=N
//   OptionFlags=N
// the caller's record as the module left it; after a hand-off also
//   Function=N
//   Data=TEXT
//   Areas=N N ... (or *)
//   Codes=CODE CODE ... (or *)
// Each value is written by ResultFileValue, so that no value can end its line early.
std::string ResultFileText(const UserRecord& user, const HandOffFields* handOff);

// A value as the file carries it: a control byte (0x00 to 0x1F, 0x7F) as "\xNN", two
// upper-case hex digits, so no value holds a line end; a backslash as "\x5C" only where it
// is followed by "x" and two hex digits (either case), which a reader would take for such an
// escape; every other byte as it is, so a DOS path like C:\FILES reads as written. A reader
// decodes "\x" and two hex digits as that byte and takes every other byte as itself.
std::string ResultFileValue(std::string_view value);

// Each write goes to a new file beside it that is then renamed over it, so the file is whole
// or not replaced, and a symbolic link planted under its name is replaced rather than
// followed. False with error set ("PATH: reason") when the text could not be written whole (a
// full disk, a file-size limit).

// Empties the file at the start of the run, so that a run that ends without writing it
// leaves no stale answer, and finds out early whether it can be written.
bool PrepareResultFile(const std::string& path, std::string& error);

bool WriteResultFile(const std::string& path, const UserRecord& user, const HandOffFields* handOff,
                     std::string& error);

}  // namespace quibe::terminal
