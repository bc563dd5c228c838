#include "terminal/library/packed_lines.h"

#include <algorithm>

namespace quibe::terminal {

std::string_view PackedLines::Iterator::operator*() const {
  return rest_.substr(0, rest_.find('\n'));
}

PackedLines::Iterator& PackedLines::Iterator::operator++() {
  rest_.remove_prefix(std::min(rest_.size(), rest_.find('\n') + 1));
  return *this;
}

PackedLines::Iterator PackedLines::Iterator::operator++(int) {
  Iterator before = *this;
  ++*this;
  return before;
}

template <typename Lines>
void PackedLines::Take(const Lines& lines) {
  std::size_t bytes = 0;
  for (const std::string_view line : lines) bytes += line.size() + 1;
  // Exactly as big as it needs: a list keeps it as long as the row.
  text_.reserve(bytes);
  for (const std::string_view line : lines) push_back(line);
}

PackedLines::PackedLines(std::initializer_list<std::string_view> lines) { Take(lines); }

PackedLines::PackedLines(const std::vector<std::string>& lines) { Take(lines); }

PackedLines::PackedLines(const std::vector<std::string_view>& lines) { Take(lines); }

void PackedLines::push_back(std::string_view line) {
  text_ += line.substr(0, line.find('\n'));
  text_ += '\n';
}

std::size_t PackedLines::size() const {
  return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
}

std::string_view PackedLines::operator[](std::size_t index) const {
  Iterator line = begin();
  for (; index > 0 && line != end(); --index) ++line;
  return *line;
}

}  // namespace quibe::terminal
