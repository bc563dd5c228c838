#include "terminal/library/packed_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace quibe::terminal {

std::string_view PackedLines::Iterator::operator*() const {
  return rest_.substr(0, rest_.find('\n'));
}

PackedLines::Iterator& PackedLines::Iterator::operator++() {
  const std::size_t end = rest_.find('\n');
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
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
