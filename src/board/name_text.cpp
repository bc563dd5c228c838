/*
 * Turns name bytes into text and back. NameForDescription quotes a name only when its bare form
 * would not survive, and ParseNameValue undoes exactly that, so the two must change together.
 * NameForTable is for display and has no reader here.
 */
#include "board/name_text.h"

#include <cstdio>

namespace quibe::board {

namespace {

bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

std::string Escaped(char c) {
  char text[8];
  // The cast keeps a byte such as 0xE9 from being sign-extended, which would print FFFFFFE9 and be
  // cut at the buffer's end.
  std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(c));
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string NameForDescription(std::string_view name) {
  // Only a leading quotation mark forces quoting, as that is what the parser tests: a"b stays
  // bare, and so does a backslash. An empty name becomes "".
  bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' && name.front() != '"';
  for (char c : name) plain = plain && Printable(c);
  if (plain) return std::string(name);

  std::string quoted = "\"";
  for (char c : name) {
    if (c == '\\' || c == '"') {
      quoted += '\\';
      quoted += c;
    } else if (Printable(c)) {
      quoted += c;
    } else {
      quoted += Escaped(c);
    }
  }
  return quoted + "\"";
}

bool ParseNameValue(std::string_view value, std::string& name, std::string& error) {
  // Cleared before value is read, so value must not be a view into name. After a failure name may
  // hold the part read so far.
  name.clear();
  if (value.empty() || value.front() != '"') {
    name = value;
    return true;
  }
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') {
      if (i + 1 != value.size()) {
        error = "text after the closing quotation mark";
        return false;
      }
      return true;
    }
    if (c != '\\') {
      name += c;
      continue;
    }
    // A backslash as the last character leaves the quotation open, hence the message after the
    // loop.
    if (i + 1 >= value.size()) break;
    const char next = value[++i];
    if (next == '\\' || next == '"') {
      name += next;
    } else if (next == 'x' && i + 2 < value.size() && HexValue(value[i + 1]) >= 0 &&
               HexValue(value[i + 2]) >= 0) {
      // \x41 gives 4 * 16 + 1 = 65, the letter A; the loop's own step then moves past the second
      // digit.
      name += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
      i += 2;
    } else {
      error = "bad escape in a quoted name (use \\\\, \\\" or \\xNN)";
      return false;
    }
  }
  error = "the quotation mark is not closed";
  return false;
}

// Backslashes are not doubled, so a name containing the text \x0A looks the same as one with that
// byte.
std::string NameForTable(std::string_view name) {
  std::string shown;
  for (char c : name) shown += Printable(c) ? std::string(1, c) : Escaped(c);
  return shown;
}

}  // namespace quibe::board
