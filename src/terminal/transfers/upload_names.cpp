/*
 * Tests run in a fixed order and the first that fails names the problem, worded to follow other
 * text.
 */
#include "terminal/transfers/upload_names.h"

namespace quibe::terminal {

std::string UploadNameProblem(std::string_view name) {
  if (name.empty()) return "it has no name";
  if (name.size() > LongestUploadName) {
    return "its name is longer than " + std::to_string(LongestUploadName) + " characters";
  }
  if (name.front() == '.') return "its name begins with a dot";
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') return "its name holds a path";
    if (byte < 0x20 || byte == 0x7F) return "its name holds control characters";
    if (c == ' ') return "its name holds a blank";
  }
  return "";
}

}  // namespace quibe::terminal
