/*
 * Walks an ini text once and hands each section or key line to the visitor in file order,
 * collecting nothing itself. The walk stops at the first malformed line or when the visitor
 * returns false; the error then holds the line's number, which At and In put before the reason.
 */
#include "common/ini_reader.h"

#include <algorithm>

#include "common/ascii_text.h"

namespace quibe::common {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t LongestQuote = 60;

}  // namespace

std::string IniError::At() const { return std::to_string(line) + ": " + reason; }

std::string IniError::In(std::string_view file) const { return std::string(file) + ":" + At(); }

std::string QuotedForMessage(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text.substr(0, LongestQuote));
  if (text.size() > LongestQuote) quoted.append("...");
  quoted.push_back('\'');
  return quoted;
}

bool ReadIni(std::string_view text, const IniSyntax& syntax, const IniVisitor& visit,
             IniError& error) {
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
    text.remove_prefix(ByteOrderMark.size());
  }
  bool inSection = false;
  std::size_t number = 0;
  while (!text.empty()) {
    // Without a final newline find gives npos; both minimums clamp to the text's size, so the last
    // line is still read.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    // Set before the checks and the visit, so a visitor that refuses a line need only supply the
    // reason.
    error.line = number;
    if (line.find('\0') != std::string_view::npos) {
      error.reason = "the line holds a zero byte: this is no text file";
      return false;
    }
    if (line.empty() || syntax.remarks.find(line.front()) != std::string_view::npos) continue;
    IniLine read;
    read.number = number;
    read.text = line;
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') {
        error.reason = "the section name has no closing ']'";
        return false;
      }
      read.kind = IniLine::Kind::Section;
      read.name = Trim(line.substr(1, line.size() - 2));
      inSection = true;
    } else {
      // The first '=' splits the line: "a=b=c" gives the name "a" and the value "b=c".
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) {
        if (syntax.passOverLinesWithoutEquals) continue;
        error.reason = QuotedForMessage(line) + " is neither a section nor a key = value line";
        return false;
      }
      read.kind = IniLine::Kind::Key;
      read.name = Trim(line.substr(0, equals));
      read.value = Trim(line.substr(equals + 1));
      read.inSection = inSection;
    }
    if (!visit(read, error)) return false;
  }
  return true;
}

}  // namespace quibe::common
