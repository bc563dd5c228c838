/*
 * Writes and reads the host file that says where file areas keep their files. The writer emits one
 * section per map entry; the reader walks the lines, lets a header choose the current entry and
 * stores the keys after it there. Unlike the area codes, a line that cannot be read fails the
 * whole file, with its line number in the message.
 */
#include "board/area_library.h"

#include <algorithm>
#include <charconv>

#include "board/record_layout.h"
#include "common/ascii_text.h"

namespace quibe::board {

namespace {

using common::SameIgnoringCase;
using common::Trim;

// "[area N]" with N from 1 to the last record number; 0 when the line is no such header.
int AreaHeader(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return 0;
  const std::string_view inside = Trim(line.substr(1, line.size() - 2));
  // Needs the four letters and at least one character more. No blank is required between them, so
  // [area7] names area 7 just as [Area 7] does.
  if (inside.size() < 5 || !SameIgnoringCase(inside.substr(0, 4), "area")) return 0;
  const std::string_view digits = Trim(inside.substr(4));
  int number = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (status != std::errc() || end != digits.data() + digits.size()) return 0;
  return number >= 1 && number <= LastRecordNumber ? number : 0;
}

}  // namespace

bool CheckLibraryPath(std::string_view value, std::string& error) {
  if (value.empty()) {
    error = "a path is needed";
    return false;
  }
  // The cast matters where char is signed: without it bytes from 0x80 up would be negative and
  // count as control characters, and a UTF-8 path would be refused.
  if (std::any_of(value.begin(), value.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    error = "a path cannot hold control characters";
    return false;
  }
  return true;
}

std::string LibraryFileBytes(const AreaLibraries& libraries) {
  std::string out =
      "; Where the board's file areas keep their files, for quibe's own file functions.\n"
      "; Written by quibe-catalog build from the board description; edit that instead.\n";
  for (const auto& [number, library] : libraries) {
    out += "\n[area " + std::to_string(number) + "]\nfiles = " + library.files + "\n";
    if (!library.listing.empty()) out += "listing = " + library.listing + "\n";
    out += std::string("uploads = ") + (library.uploads ? "yes" : "no") + "\n";
  }
  return out;
}

bool ParseLibraryFile(std::string_view text, AreaLibraries& libraries, std::string& error) {
  // Filled apart and moved out at the end, so a failed read leaves the caller's libraries as they
  // were.
  AreaLibraries read;
  AreaLibrary* current = nullptr;
  std::size_t lineNumber = 0;
  const auto fail = [&](const std::string& message) {
    error = std::to_string(lineNumber) + ": " + message;
    return false;
  };
  while (!text.empty()) {
    // The min turns "no newline found" into the end of the text; the one below keeps the removal
    // within bounds for a last line without a newline.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const int number = AreaHeader(line);
      if (number == 0) return fail("expected [area N]");
      // A header given twice goes on with the same entry, where later values replace earlier ones.
      // The pointer stays good while other areas are added, because a std::map does not move its
      // entries.
      current = &read[number];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected KEY = VALUE");
    if (current == nullptr) return fail("a key before the first [area N]");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (SameIgnoringCase(key, "files")) {
      current->files = value;
    } else if (SameIgnoringCase(key, "listing")) {
      current->listing = value;
    } else if (SameIgnoringCase(key, "uploads")) {
      // A word other than yes or 1 reads as no and is not an error.
      current->uploads = SameIgnoringCase(value, "yes") || value == "1";
    } else {
      return fail("unknown key '" + std::string(key) + "'");
    }
  }
  // A section without a directory sets nothing up.
  std::erase_if(read, [](const auto& entry) { return entry.second.files.empty(); });
  libraries = std::move(read);
  return true;
}

}  // namespace quibe::board
