#include "terminal/transfers/upload_names.h"

#include <array>

#include "common/ascii_text.h"
#include "terminal/library/files_listing.h"

namespace quibe::terminal {

namespace {

// DOS opens the device, not a file, for these names whatever their extension, and so do the
// DOS programs and emulators a board's files are fetched for.
bool NamesDosDevice(std::string_view name) {
  const std::string stem = common::UpperAscii(name.substr(0, name.find('.')));
  constexpr std::array<std::string_view, 4> devices = {"CON", "NUL", "AUX", "PRN"};
  for (const std::string_view device : devices) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string UploadNameProblem(std::string_view name) {
  if (name.empty()) return "it has no name";
  if (name.size() > LongestUploadName) {
    return "its name is longer than " + std::to_string(LongestUploadName) + " characters";
  }
  if (name.front() == '.') return "its name begins with a dot";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\') return "its name holds a path";
    if (byte < 0x20 || byte == 0x7F) return "its name holds control characters";
    if (c == ' ') return "its name holds a blank";
  }
  if (!BeginsFileName(static_cast<unsigned char>(name.front()))) {
    return "its name cannot begin with that character";
  }
  if (NamesDosDevice(name)) return "its name is a DOS device's";
  return "";
}

}  // namespace quibe::terminal
