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

// Lines of text (a file's description) kept in one block: each line and an LF after it; or
// seen where they lie in a buffer the lines share (a listing's bytes), which they keep alive.
// A big area's list holds a row a file, and one block or view a row costs far less than a
// vector and a string a line. A line holds no LF of its own (a listing's lines are split at
// it); one that does is kept cut at it.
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
    bool operator==(const Iterator& other) const {
      // Seen lines may begin with an empty one: there the first line is not yet the end.
      return rest_.data() == other.rest_.data() && (!seen_ || first_ == other.first_);
    }

   private:
    friend class PackedLines;
    Iterator(std::string_view rest, bool seen, bool first)
        : rest_(rest), seen_(seen), first_(first) {}
    std::string_view rest_;  // this line and those after it
    bool seen_ = false;      // in a listing's bytes, as seenIn reads them
    bool first_ = false;     // the first line of seen lines
  };

  PackedLines() = default;
  PackedLines(std::initializer_list<std::string_view> lines);
  PackedLines(const std::vector<std::string>& lines);  // NOLINT: as a vector is given
  PackedLines(const std::vector<std::string_view>& lines);
  // The lines where they lie in buffer as a listing holds them: from the first line's first
  // byte to the last line's end, each line after the first a continuation line (blanks, a "|"
  // or "+", blanks, its text), with empty lines between passed over. They keep the buffer
  // alive. False when the lines do not lie there so, or its bytes there are not plain ASCII
  // (a line the screens show converted).
  static bool SeenIn(const std::shared_ptr<const std::string>& buffer,
                     const std::vector<std::string_view>& lines, PackedLines& seen);

  void push_back(std::string_view line);

  bool empty() const { return size_ == 0 && !seen_; }
  std::size_t size() const;
  Iterator begin() const { return Iterator(Text(), seen_, true); }
  Iterator end() const { return Iterator(Text().substr(size_), seen_, false); }
  std::string_view front() const { return *begin(); }
  std::string_view operator[](std::size_t index) const;

  bool operator==(const PackedLines& other) const;

 private:
  template <typename Lines>
  void Take(const Lines& lines);
  std::string_view Text() const { return {block_.get(), size_}; }

  std::shared_ptr<const char[]> block_;  // the lines' first byte (owned, or in a buffer)
  std::uint32_t size_ = 0;               // bytes of them
  bool seen_ = false;                    // seen in a shared buffer, no LF after the last
};

}  // namespace quibe::terminal
