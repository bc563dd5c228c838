#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// Texts kept one after another in blocks that never move, each found by where it was put: a
// list's names and copied descriptions, a few bytes a row where a string each costs 32 bytes
// and a block of its own. It grows a block at a time, so a big list's texts are never held
// twice while they grow, as a string's would be.
class TextShelf {
 public:
  // The size of a block (a text longer than that has one of its own).
  static constexpr std::size_t BlockBytes = 64u << 10;
  // The first block's: each next one is twice the last up to BlockBytes, so that the few
  // texts of a small area, read apart on another thread, do not take a whole block.
  static constexpr std::size_t FirstBlockBytes = 4u << 10;

  // Where text is put from now on; none when the shelf is full (4 GiB in all: positions are
  // of 32 bits, and a list that held that much of text would not fit in memory anyway).
  // second lies right after first: one text of both.
  std::optional<std::uint32_t> Put(std::string_view first, std::string_view second = {});
  // The text of bytes at position; it stays where it is until Cut lets it go.
  std::string_view At(std::uint32_t position, std::size_t bytes) const;
  // Lets go of every text put at position or after it.
  void Cut(std::uint32_t position);
  // Where the next text goes.
  std::uint32_t End() const { return end_; }

 private:
  struct Block {
    std::uint32_t start = 0;  // the position of its first byte
    std::size_t size = 0;     // its room
    std::unique_ptr<char[]> bytes;
  };
  std::vector<Block> blocks_;
  std::uint32_t end_ = 0;  // past the last text put
};

}  // namespace quibe::terminal
