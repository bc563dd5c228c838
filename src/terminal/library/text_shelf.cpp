/*
 * Appends texts to a growing row of blocks and hands out 32-bit positions that count through all
 * of them. No length is stored, so At needs the one its caller kept. Put adds blocks at the back
 * and Cut drops them from there, which keeps them sorted by start for At's search.
 */
#include "terminal/library/text_shelf.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quibe::terminal {

std::optional<std::uint32_t> TextShelf::Put(std::string_view first, std::string_view second) {
  constexpr std::size_t Most = std::numeric_limits<std::uint32_t>::max();
  const std::size_t bytes = first.size() + second.size();
  if (bytes > Most - end_) return std::nullopt;
  if (bytes == 0) return end_;
  const bool fits = !blocks_.empty() && end_ - blocks_.back().start + bytes <= blocks_.back().size;
  if (!fits) {
    // A block's room past the shelf's 4 GiB is never used.
    Block block;
    // Room left in the block before gets no positions: with 4000 of 4096 bytes used, a text of 200
    // opens a block of 8192 that starts at 4000.
    block.start = end_;
    const std::size_t next =
        blocks_.empty() ? FirstBlockBytes : std::min(BlockBytes, 2 * blocks_.back().size);
    block.size = std::max(next, bytes);
    block.bytes.reset(new char[block.size]);
    blocks_.push_back(std::move(block));
  }
  const std::uint32_t position = end_;
  char* at = blocks_.back().bytes.get() + (position - blocks_.back().start);
  if (!first.empty()) std::memcpy(at, first.data(), first.size());
  if (!second.empty()) std::memcpy(at + first.size(), second.data(), second.size());
  end_ = static_cast<std::uint32_t>(position + bytes);
  return position;
}

std::string_view TextShelf::At(std::uint32_t position, std::size_t bytes) const {
  if (bytes == 0) return {};
  // The last block that starts at position or before it holds the text.
  const auto after = std::upper_bound(
      blocks_.begin(), blocks_.end(), position,
      [](std::uint32_t wanted, const Block& block) { return wanted < block.start; });
  if (after == blocks_.begin()) return {};
  const Block& block = *(after - 1);
  const std::size_t inside = position - block.start;
  if (inside + bytes > block.size) return {};
  return {block.bytes.get() + inside, bytes};
}

void TextShelf::Cut(std::uint32_t position) {
  if (position >= end_) return;
  while (!blocks_.empty() && blocks_.back().start >= position) blocks_.pop_back();
  // A block that starts earlier stays, and the next Put writes over its bytes from here on, so
  // views of texts that were cut must not be used again.
  end_ = position;
}

}  // namespace quibe::terminal
