#include "board/synchronet_listing.h"

#include <vector>

#include "board/listing_entries.h"
#include "common/listing_names.h"

namespace quibe::board {

namespace {

// The reader keeps 1024 bytes of a line and 255 of a name: a description's line is wrapped
// to fit beside the longest name. It keeps 60 description lines of a file; more are cut.
constexpr std::size_t LongestPiece = 1024 - 256 - 8;
constexpr std::size_t MostLines = 60;

// The text without attribute codes and control bytes, in lines (a summary is one line: its
// line ends are blanks), each trimmed of blanks; the empty ones are dropped.
std::vector<std::string> CleanLines(std::string_view text, bool oneLine) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0x01) {
      ++i;  // Synchronet's attribute code: Ctrl-A and the byte that names the attribute
    } else if (byte == '\r' || byte == '\n') {
      if (oneLine) {
        lines.back() += ' ';
      } else if (!(byte == '\n' && i > 0 && text[i - 1] == '\r')) {
        lines.emplace_back();
      }
    } else if (byte == '\t') {
      lines.back() += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      lines.back() += text[i];
    }
  }
  std::vector<std::string> kept;
  for (std::string& line : lines) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    line.erase(0, start);
    line.erase(line.find_last_not_of(' ') + 1);
    kept.push_back(std::move(line));
  }
  return kept;
}

// The lines as one text, each run of blanks one blank.
std::string Flattened(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    for (const char c : line) {
      if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    }
    if (!text.empty() && text.back() != ' ') text += ' ';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// Adds the line in pieces that fit, each broken at its last blank where it has one.
void AddWrapped(std::string_view line, std::vector<std::string>& pieces) {
  while (line.size() > LongestPiece) {
    std::size_t cut = line.rfind(' ', LongestPiece);
    if (cut == std::string_view::npos || cut == 0) cut = LongestPiece;
    pieces.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  if (!line.empty()) pieces.emplace_back(line);
}

}  // namespace

std::string SynchronetListing(const SynchronetBaseDirectory& directory, std::size_t& refused) {
  std::string listing;
  refused = 0;
  for (const SynchronetBaseFile& file : directory.files) {
    if (!PlainListedName(file.name)) {
      ++refused;
      continue;
    }
    // Synchronet shows the extended description in place of the summary, which it made from
    // the extended one's start when it took it from the upload (FILE_ID.DIZ); a summary of
    // its own goes first, so that a search finds what Synchronet's finds in either.
    const std::vector<std::string> summary = CleanLines(file.description, true);
    const std::vector<std::string> extended = CleanLines(file.extended, false);
    const std::string shortText = Flattened(summary);
    const bool summaryInside = !extended.empty() && Flattened(extended).starts_with(shortText);
    std::vector<std::string> pieces;
    if (!summaryInside) {
      for (const std::string& line : summary) AddWrapped(line, pieces);
    }
    for (const std::string& line : extended) AddWrapped(line, pieces);
    if (pieces.size() > MostLines) pieces.resize(MostLines);
    listing += file.name;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // The first piece beside the name, the others below it as continuations; the reader
      // drops one "|" or "+" that begins a continuation, so such a line gets one more.
      const char first = pieces[i].front();
      listing += i == 0 ? " " : (first == '|' || first == '+') ? "\r\n | " : "\r\n ";
      listing += pieces[i];
    }
    listing += "\r\n";
  }
  return listing;
}

}  // namespace quibe::board
