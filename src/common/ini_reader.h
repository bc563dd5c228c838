#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quibe::common {

// The INI files of the host and of the boards it reads, all split into lines one way:
//
// - a line ends at "\n"; a "\r" before it (a file written on DOS) is dropped, and so are the
//   spaces and tabs around a line, a section name, a key and a value
// - a UTF-8 byte-order mark at the very start of the file is passed over
// - a blank line is passed over, and so is a line that starts with a remark character; a
//   remark is always a whole line, so a ';' or '#' after a value belongs to the value
// - "[name]" opens a section; a line that starts with '[' but does not end with ']' is wrong
// - "key = value" is split at the first '=', so a value may hold '=' itself
// - a line that is neither is wrong, unless the syntax passes such lines over
// - a line holding a zero byte is wrong: the file is no text, and a name or path read from
//   it would be cut at that byte wherever it is used
// - a line of any length is read whole
//
// Every section and key line is handed on in file order, a repeated key or section too:
// what a repeat means is each file's own rule. A key before the first section is handed on
// with no section open; a file that has no room for one refuses it.
struct IniLine {
  enum class Kind { Section, Key };
  Kind kind = Kind::Key;
  std::size_t number = 0;  // the line's number, from 1
  std::string_view text;   // the whole line, without the blanks around it
  std::string_view name;   // the section's name, or the key
  std::string_view value;  // the key's value
  bool inSection = false;  // a key after the first section line
};

// What is wrong, and on which line (from 1).
struct IniError {
  std::size_t line = 0;
  std::string reason;

  std::string At() const;                       // "line: reason"
  std::string In(std::string_view file) const;  // "file:line: reason"
};

struct IniSyntax {
  std::string_view remarks = ";#";  // the characters that start a remark line
  bool passOverLinesWithoutEquals = false;
};

// Called for each section and key line; returns false with error.reason set to stop there.
// error.line is already the line's number; a visitor may name another line (the start of a
// section found wanting at its end, say).
using IniVisitor = std::function<bool(const IniLine& line, IniError& error)>;

// Reads text line by line; false with error set at the first wrong line, where visit stops or
// the syntax is broken, whichever comes first in the file.
bool ReadIni(std::string_view text, const IniSyntax& syntax, const IniVisitor& visit,
             IniError& error);

// Text of the file for a message: at most 60 bytes of it, "..." telling that it was cut, so
// that a long line does not make a message longer than a screen.
std::string QuotedForMessage(std::string_view text);

}  // namespace quibe::common
