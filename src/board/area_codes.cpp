/*
 * Writes area codes as NUMBER=CODE lines under a remark and reads such text back. The reader
 * passes over what it cannot use instead of failing, and tests codes with the same check that
 * others can call beforehand; the writer tests nothing.
 */
#include "board/area_codes.h"

#include <charconv>

#include "board/record_layout.h"
#include "common/ascii_text.h"

namespace quibe::board {

bool IsAreaCode(std::string_view code) {
  if (code.empty() || code.size() > LongestAreaCode) return false;
  for (const char c : code) {
    // Bytes from 0x80 up are refused either way: as signed char they are negative, as unsigned
    // they lie above '~'.
    if (c <= ' ' || c > '~' || c == '=') return false;
  }
  return true;
}

std::string FormatAreaCodes(const AreaCodes& codes) {
  std::string text =
      "; The BBS's own code of each file area (area number=code), which quibe names the areas\n"
      "; of a handed-off request by. Written by quibe-catalog from the board description (an\n"
      "; area's code key) or an import; edit that instead.\n";
  for (const auto& [number, code] : codes) {
    text += std::to_string(number) + "=" + code + "\n";
  }
  return text;
}

AreaCodes ParseAreaCodes(std::string_view text) {
  AreaCodes codes;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = common::Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view digits = common::Trim(line.substr(0, equals));
    const std::string_view code = common::Trim(line.substr(equals + 1));
    int number = 0;
    const auto [stop, status] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must use up all its text: 12x=A is dropped, although from_chars reads 12 from it.
    if (status != std::errc() || stop != digits.data() + digits.size() || number < 1 ||
        number > LastRecordNumber || !IsAreaCode(code)) {
      continue;
    }
    codes.emplace(number, std::string(code));
  }
  return codes;
}

}  // namespace quibe::board
