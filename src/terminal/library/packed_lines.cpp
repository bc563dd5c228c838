#include "terminal/library/packed_lines.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "terminal/library/files_listing.h"

namespace quibe::terminal {

namespace {

// A line of a listing's bytes without the CR and blanks at its end.
std::string_view WithoutEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

// The rest after the first LF; empty when there is none.
std::string_view AfterLine(std::string_view rest) {
  const std::size_t end = rest.find('\n');
  return rest.substr(end == std::string_view::npos ? rest.size() : end + 1);
}

}  // namespace

std::string_view PackedLines::Iterator::operator*() const {
  const std::string_view line = rest_.substr(0, rest_.find('\n'));
  if (!seen_) return line;
  return first_ ? WithoutEnd(line) : ContinuationText(WithoutEnd(line));
}

PackedLines::Iterator& PackedLines::Iterator::operator++() {
  rest_ = AfterLine(rest_);
  if (seen_) {
    // Empty lines between are no lines of a listing's.
    while (!rest_.empty() && WithoutEnd(rest_.substr(0, rest_.find('\n'))).empty()) {
      rest_ = AfterLine(rest_);
    }
  }
  first_ = false;
  return *this;
}

PackedLines::Iterator PackedLines::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

template <typename Lines>
void PackedLines::Take(const Lines& lines) {
  std::string text;
  std::size_t bytes = 0;
  for (const std::string_view line : lines) bytes += line.size() + 1;
  text.reserve(bytes);
  for (const std::string_view line : lines) {
    text += line.substr(0, line.find('\n'));
    text += '\n';
  }
  // Exactly as big as it needs, and in one allocation with its count of owners: a list
  // keeps it as long as the row. A description longer than 4 GB is cut (no listing line
  // comes near it).
  size_ = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
  if (size_ == 0) return;
  std::shared_ptr<char[]> block = std::make_shared<char[]>(size_);
  std::memcpy(block.get(), text.data(), size_);
  block_ = std::move(block);
}

PackedLines::PackedLines(std::initializer_list<std::string_view> lines) { Take(lines); }

PackedLines::PackedLines(const std::vector<std::string>& lines) { Take(lines); }

PackedLines::PackedLines(const std::vector<std::string_view>& lines) { Take(lines); }

bool PackedLines::SeenIn(const std::shared_ptr<const std::string>& buffer,
                         const std::vector<std::string_view>& lines, PackedLines& seen) {
  if (!buffer || lines.empty()) return false;
  const std::less<const char*> before;
  const char* first = lines.front().data();
  const char* last = lines.back().data() + lines.back().size();
  const char* start = buffer->data();
  const char* end = start + buffer->size();
  if (before(first, start) || before(end, last) || before(last, first)) return false;
  const std::string_view text(first, static_cast<std::size_t>(last - first));
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return false;
  }
  PackedLines candidate;
  // Shares the buffer's count of owners, pointing at the first line.
  candidate.block_ = std::shared_ptr<const char[]>(buffer, first);
  candidate.size_ = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
  candidate.seen_ = true;
  // Only what reads back as the very lines is kept so.
  if (candidate.size_ != text.size() ||
      !std::equal(candidate.begin(), candidate.end(), lines.begin(), lines.end())) {
    return false;
  }
  seen = std::move(candidate);
  return true;
}

void PackedLines::push_back(std::string_view line) {
  std::vector<std::string_view> lines(begin(), end());
  lines.push_back(line);
  *this = PackedLines(lines);
}

std::size_t PackedLines::size() const {
  return static_cast<std::size_t>(std::distance(begin(), end()));
}

std::string_view PackedLines::operator[](std::size_t index) const {
  Iterator line = begin();
  for (; index > 0 && line != end(); --index) ++line;
  return *line;
}

bool PackedLines::operator==(const PackedLines& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

}  // namespace quibe::terminal
