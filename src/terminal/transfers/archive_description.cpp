#include "terminal/transfers/archive_description.h"

#include <algorithm>

#include "common/ascii_text.h"
#include "terminal/library/archive_member.h"

namespace quibe::terminal {

namespace {

constexpr char Escape = '\x1b';

// The byte after an ANSI sequence that begins at text[at] (ESC, then "[" parameters and a
// final letter, or a single byte after ESC).
std::size_t PastSequence(std::string_view text, std::size_t at) {
  std::size_t next = at + 1;
  if (next >= text.size()) return next;
  if (text[next] != '[') return next + 1;
  for (++next; next < text.size(); ++next) {
    const auto byte = static_cast<unsigned char>(text[next]);
    if (byte >= 0x40 && byte <= 0x7E) return next + 1;
  }
  return next;
}

std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') + 1 - first);
}

}  // namespace

std::vector<std::string> DescriptionLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  const auto endLine = [&] {
    std::string kept = Trimmed(line);
    line.clear();
    if (kept.empty() || lines.size() >= MostArchiveDescriptionLines) return;
    // Cut after trimming: a line's own indent is not worth its words.
    kept.resize(std::min(kept.size(), ArchiveDescriptionWidth));
    lines.push_back(Trimmed(kept));
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    const auto byte = static_cast<unsigned char>(c);
    if (c == Escape) {
      at = PastSequence(bytes, at);
      continue;
    }
    if (c == '\n') {
      endLine();
    } else if (c == '\t') {
      line += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      line += c;
    }
    ++at;
  }
  endLine();
  return lines;
}

std::vector<std::string> ArchiveDescription(int fd) {
  // FILE_ID.DIZ first: an archive with both was described for BBSes by it.
  for (const char* name : {"FILE_ID.DIZ", "DESC.SDI"}) {
    const auto member = ReadArchiveMember(
        fd, [&](std::string_view path) { return common::SameIgnoringCase(path, name); },
        LongestArchiveDescription);
    if (member) {
      std::vector<std::string> lines = DescriptionLines(member->bytes);
      if (!lines.empty()) return lines;
    }
  }
  return {};
}

}  // namespace quibe::terminal
