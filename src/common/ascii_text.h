#pragma once

#include <string>
#include <string_view>

namespace quibe::common {

// Text as the board's files and the host's settings write it: only A to Z have a case, so
// that a name means the same thing whatever the locale.

// Inline: every name of a big area is hashed and compared a byte at a time.
inline char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

// Whether a and b are equal once A to Z are taken as a to z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// text without the spaces and tabs around it, and without a CR at its end (a line of a file
// written on DOS).
std::string_view Trim(std::string_view text);

}  // namespace quibe::common
