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

std::string_view ContinuationText(std::string_view line) {
  std::string_view text = SkipBlanks(line);
  if (!text.empty() && (text.front() == '|' || text.front() == '+')) {
    text = SkipBlanks(text.substr(1));
  }
  return text;
}

bool BeginsEntry(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t' || c == ' ') return false;
    if (byte >= 0x20 && byte != 0x7F) return true;  // CleanLine keeps it
  }
  return false;
}

ListingReader::ListingReader(std::string_view bytes) : rest_(bytes), bytes_(bytes.data()) {
  if (const std::size_t end = rest_.find('\x1a'); end != std::string_view::npos) {
    rest_ = rest_.substr(0, end);
  }
}

void ListingReader::More(std::string_view bytes, std::size_t offset) {
  rest_ = bytes;
  bytes_ = bytes.data();
  offset_ = offset;
}

bool ListingReader::NextLines(ListingLines& lines) {
  cleaned_.clear();
  lines.description.clear();
  bool holding = false;  // lines holds an entry begun
  // A line with control bytes is cleaned into a store of its own, which lasts as long as the
  // entry's views: the whole line, before any view into it is taken.
  const auto Kept = [this](std::string_view line) {
    if (line.data() != scratch_.data()) return line;
    return std::string_view(cleaned_.emplace_back(line));
  };
  // Where rest_ lies in the listing.
  const auto Offset = [this] { return offset_ + static_cast<std::size_t>(rest_.data() - bytes_); };
  // The lines after the last entry begun are not read: a continuation of it is dropped too.
  while (!rest_.empty() && started_ < MostListingEntries) {
    const std::size_t end = std::min(rest_.find('\n'), rest_.size());
    const std::string_view line = CleanLine(rest_.substr(0, end), scratch_);
    if (line.empty()) {
      rest_.remove_prefix(std::min(end + 1, rest_.size()));
      continue;
    }
    const auto first = static_cast<unsigned char>(line.front());
    if (first == ' ' && holding && lines.kind == ListingEntry::Kind::File) {
      if (lines.description.size() < MostDescriptionLines &&
          continuations_ < MostContinuationLines) {
        lines.description.push_back(ContinuationText(Kept(line)));
        ++continuations_;
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        lines.end = Offset();
      } else {
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
      }
      continue;
    }
    // The line begins an entry: the one before is complete.
    if (holding) return true;
    lines.begin = Offset();
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    lines.end = Offset();
    ++started_;
    holding = true;
    if (!BeginsFileName(first)) {
      lines.kind = ListingEntry::Kind::Header;
      lines.text = Kept(line);
      continue;
    }
    lines.kind = ListingEntry::Kind::File;
    const std::string_view kept = Kept(line);
    const std::size_t nameEnd = std::min(kept.find(' '), kept.size());
    // The name stays as written, to be found on the disk; the screens convert it.
    lines.text = kept.substr(0, std::min(nameEnd, LongestListedName));
    const std::string_view description = SkipBlanks(kept.substr(nameEnd));
    if (!description.empty()) lines.description.push_back(description);
  }
  return holding;
}

std::string ShownText(std::string_view line) {
  // Each line is judged alone: a line a caller's upload added in code page 437 must not
  // change how a sysop's UTF-8 lines read, nor the other way round.
  return AsCp437(line);
}

bool ListingReader::Next(ListingEntry& entry) {
  if (!NextLines(lines_)) return false;
  entry.kind = lines_.kind;
  entry.text =
      lines_.kind == ListingEntry::Kind::Header ? ShownText(lines_.text) : std::string(lines_.text);
  entry.description.clear();
  entry.description.reserve(lines_.description.size());
  for (const std::string_view line : lines_.description) {
    entry.description.push_back(ShownText(line));
  }
  return true;
}

std::vector<ListingEntry> ReadListing(std::string_view bytes) {
  std::vector<ListingEntry> entries;
  ListingReader reader(bytes);
  for (ListingEntry entry; reader.Next(entry);) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace quibe::terminal
