#include "terminal/library/files_listing.h"

#include <algorithm>

#include "common/listing_names.h"
#include "terminal/wire/text_encoding.h"

namespace quibe::terminal {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line with control bytes dropped, tabs as blanks, blanks at its end dropped, and cut
// to the longest line: the line itself when it has none of those but a CR at its end (most
// lines), else cleaned into scratch.
std::string_view CleanLine(std::string_view line, std::string& scratch) {
  if (line.size() <= LongestListingLine) {
    std::string_view cut = line;
    if (!cut.empty() && cut.back() == '\r') cut.remove_suffix(1);
    const bool plain = std::none_of(cut.begin(), cut.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte == 0x7F;
    });
    if (plain) {
      while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
      return cut;
    }
  }
  scratch.clear();
  for (char c : line) {
    if (scratch.size() == LongestListingLine) break;
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      scratch += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      scratch += c;
    }
  }
  while (!scratch.empty() && scratch.back() == ' ') scratch.pop_back();
  return scratch;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

bool BeginsFileName(unsigned char first) { return common::BeginsFileName(first); }

std::vector<ListingEntry> ReadListing(std::string_view bytes) {
  if (const std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) {
    bytes = bytes.substr(0, end);
  }
  // A line written in UTF-8 has its texts converted for the screens, where code page 437 is
  // kept; one in code page 437 is kept as it is. Each line is judged alone: a line a caller's
  // upload added in code page 437 must not change how a sysop's UTF-8 lines read, nor the
  // other way round.
  auto Shown = [](std::string_view text) { return AsCp437(text); };
  std::vector<ListingEntry> entries;
  // The file a continuation line belongs to, by its place (entries grows).
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  std::size_t file = None;
  std::size_t continuations = 0;
  std::string scratch;
  while (!bytes.empty() && entries.size() < MostListingEntries) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    const std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    const std::string_view line = CleanLine(raw, scratch);
    if (line.empty()) continue;
    const auto first = static_cast<unsigned char>(line.front());
    if (first == ' ' && file != None) {
      std::string_view rest = SkipBlanks(line);
      if (!rest.empty() && (rest.front() == '|' || rest.front() == '+')) {
        rest = SkipBlanks(rest.substr(1));
      }
      std::vector<std::string>& description = entries[file].description;
      if (description.size() < MostDescriptionLines && continuations < MostContinuationLines) {
        description.emplace_back(Shown(rest));
        ++continuations;
      }
      continue;
    }
    if (!BeginsFileName(first)) {
      entries.push_back({ListingEntry::Kind::Header, Shown(line), {}});
      file = None;
      continue;
    }
    const std::string_view text = line;
    const std::size_t nameEnd = std::min(text.find(' '), text.size());
    // The name stays as written, to be found on the disk; the screens convert it.
    ListingEntry entry{ListingEntry::Kind::File,
                       std::string(text.substr(0, std::min(nameEnd, LongestListedName))),
                       {}};
    const std::string_view description = SkipBlanks(text.substr(nameEnd));
    if (!description.empty()) entry.description.emplace_back(Shown(description));
    entries.push_back(std::move(entry));
    file = entries.size() - 1;
  }
  return entries;
}

}  // namespace quibe::terminal
