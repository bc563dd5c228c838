#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/library/disk_name_block.h"

namespace quibe::terminal {

// The files of an area's directory found by a listed name without regard to the case of A
// to Z, as the board's files name them. Of names alike but for case, the exact name is found
// first, else the first of them in name order, whatever order the directory gave them in.
// It looks into disk's names, which must stay where they are while it is used.
class DiskNames {
 public:
  explicit DiskNames(const DiskNameBlock& disk);

  // The place in disk of the file that name means; none when no file is named so.
  std::optional<std::size_t> Find(std::string_view name) const;

 private:
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;

  const DiskNameBlock& disk_;
  // One slot per name in a table at most half full, probed in turn: its place in disk plus
  // one; 0 is a free slot. The names themselves are compared, not a part of their hash kept
  // beside them: a big area's table is half the size, and at most half full a name is most
  // often found at the first slot.
  std::vector<std::uint32_t> slots_;
  std::uint64_t mask_ = 0;
  // Only the names that share their case-blind form with another (rare) are here as well.
  std::unordered_map<std::string_view, std::size_t> exact_;
};

}  // namespace quibe::terminal
