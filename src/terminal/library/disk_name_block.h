#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/area_directory.h"

namespace quibe::terminal {

// The files of an area's directory while its listing is joined: every name in one block of
// bytes with an offset each, and the size and date only of the files whose facts were read.
// A big area's directory holds one file a row beside the rows, and a string and facts a file
// cost 56 bytes where this costs its name's bytes and a few more.
class DiskNameBlock {
 public:
  DiskNameBlock() = default;
  // In the order files has them.
  explicit DiskNameBlock(const std::vector<DiskFile>& files);

  std::size_t size() const { return ends_.size(); }
  std::string_view Name(std::size_t index) const;
  // The size and date of the file at index when they were read with its name; false when not.
  bool KnownFacts(std::size_t index, std::uint64_t& size, std::int64_t& modified) const;
  // Lets go of all it holds.
  void Clear();

 private:
  struct Facts {
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
  };

  std::string bytes_;                // the names, one after another
  std::vector<std::uint32_t> ends_;  // where each name ends in bytes_
  std::vector<Facts> facts_;         // of the files whose facts are known, by index
};

}  // namespace quibe::terminal
