/*
 * Turns the map of area libraries into INI text and back, and checks the paths that go into it.
 * LibraryFileBytes writes its values raw, so a path has to pass CheckLibraryPath first: a line
 * break inside one would end its line early. ParseLibraryFile gets its lines from common::ReadIni
 * and gathers them in a map of its own, which replaces the caller's only once the whole text has
 * been read.
 */
#include "board/area_library.h"

#include <algorithm>
#include <charconv>

#include "board/record_layout.h"
#include "common/ascii_text.h"
#include "common/ini_reader.h"

namespace quibe::board {

namespace {

using common::SameIgnoringCase;
using common::Trim;

// "area N" with N from 1 to the last record number; 0 when the section is no such one.
int AreaHeader(std::string_view inside) {
  // "area 12" gives 12, and so does "area12", as the blank is trimmed but not required. from_chars
  // has to use up all the rest, so "area 12x" gives 0.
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
  // The cast keeps bytes from 0x80 up, which a signed char holds as negative numbers, from
  // counting as control characters.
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
  AreaLibraries read;
  AreaLibrary* current = nullptr;
  // A repeated section adds to the first, and a repeated key's last value holds.
  const auto readLine = [&](const common::IniLine& line, common::IniError& failure) {
    if (line.kind == common::IniLine::Kind::Section) {
      const int number = AreaHeader(line.name);
      if (number == 0) failure.reason = "expected [area N]";
      // A map's entries stay where they are when others are added, so current holds until the next
      // header.
      current = number == 0 ? nullptr : &read[number];
      return number != 0;
    }
    if (current == nullptr) {
      failure.reason = "a key before the first [area N]";
      return false;
    }
    const std::string_view value = line.value;
    if (SameIgnoringCase(line.name, "files")) {
      current->files = value;
    } else if (SameIgnoringCase(line.name, "listing")) {
      current->listing = value;
    } else if (SameIgnoringCase(line.name, "uploads")) {
      // Any other value, a misspelt one included, turns uploads off without an error.
      current->uploads = SameIgnoringCase(value, "yes") || value == "1";
    } else {
      failure.reason = "unknown key " + common::QuotedForMessage(line.name);
      return false;
    }
    return true;
  };
  common::IniError failure;
  if (!common::ReadIni(text, {}, readLine, failure)) {
    error = failure.At();
    return false;
  }
  // A section without a directory sets nothing up.
  std::erase_if(read, [](const auto& entry) { return entry.second.files.empty(); });
  libraries = std::move(read);
  return true;
}

}  // namespace quibe::board
