#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// Lines of text (a file's description) kept in one block: each line and an LF after it. One
// block costs far less than a vector and a string a line. A line holds no LF of its own (a
// listing's lines are split at it); one that does is kept cut at it.
class PackedLines {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    Iterator() = default;
    std::string_view operator*() const;
    Iterator& operator++();
    Iterator operator++(int);
    bool operator==(const Iterator& other) const { return rest_.data() == other.rest_.data(); }

   private:
    friend class PackedLines;
    explicit Iterator(std::string_view rest) : rest_(rest) {}
    std::string_view rest_;  // this line and those after it
  };

  PackedLines() = default;
  PackedLines(std::initializer_list<std::string_view> lines);
  PackedLines(const std::vector<std::string>& lines);  // NOLINT: as a vector is given
  PackedLines(const std::vector<std::string_view>& lines);

  void push_back(std::string_view line);

  bool empty() const { return size_ == 0; }
  std::size_t size() const;
  Iterator begin() const { return Iterator(Text()); }
  Iterator end() const { return Iterator(Text().substr(size_)); }
  std::string_view front() const { return *begin(); }
  std::string_view operator[](std::size_t index) const;

  bool operator==(const PackedLines& other) const;

 private:
  template <typename Lines>
  void Take(const Lines& lines);
  std::string_view Text() const { return {block_.get(), size_}; }

  std::shared_ptr<const char[]> block_;  // the lines, shared by copies
  std::uint32_t size_ = 0;               // bytes of them
};

}  // namespace quibe::terminal
