#include "terminal/library/disk_name_block.h"

#include <algorithm>
#include <limits>

namespace quibe::terminal {

DiskNameBlock::DiskNameBlock(const std::vector<DiskFile>& files) {
  std::size_t bytes = 0;
  std::size_t known = 0;
  for (const DiskFile& file : files) {
    bytes += file.name.size();
    if (file.factsKnown) ++known;
  }
  // Offsets of 32 bits: a directory's names never come near 4 GB in all (at most 255 bytes a
  // name); were they to, the names past that would be cut, and those files not there.
  constexpr std::size_t Most = std::numeric_limits<std::uint32_t>::max();
  bytes_.reserve(std::min(bytes, Most));
  ends_.reserve(files.size());
  facts_.reserve(known);
  for (const DiskFile& file : files) {
    if (file.name.size() > Most - bytes_.size()) break;
    bytes_ += file.name;
    if (file.factsKnown) {
      facts_.push_back({static_cast<std::uint32_t>(ends_.size()), file.size, file.modified});
    }
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  }
}

std::string_view DiskNameBlock::Name(std::size_t index) const {
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

bool DiskNameBlock::KnownFacts(std::size_t index, std::uint64_t& size,
                               std::int64_t& modified) const {
  const auto found =
      std::lower_bound(facts_.begin(), facts_.end(), index,
                       [](const Facts& facts, std::size_t wanted) { return facts.index < wanted; });
  if (found == facts_.end() || found->index != index) return false;
  size = found->size;
  modified = found->modified;
  return true;
}

void DiskNameBlock::Clear() {
  std::string().swap(bytes_);
  std::vector<std::uint32_t>().swap(ends_);
  std::vector<Facts>().swap(facts_);
}

}  // namespace quibe::terminal
