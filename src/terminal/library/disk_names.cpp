#include "terminal/library/disk_names.h"

#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

std::uint64_t CaseBlindHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(common::LowerAscii(c));
    hash *= 1099511628211ull;
  }
  // Every bit of it mixed into the low ones, which pick the slot.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

constexpr std::size_t MostPlaces = 0xffffffffu;

}  // namespace

DiskNames::DiskNames(const DiskNameBlock& disk) : disk_(disk) {
  std::size_t size = 16;
  while (size < 2 * disk.size()) size *= 2;
  slots_.assign(size, 0);
  mask_ = size - 1;
  // A directory holds far fewer than 2^32 entries: a place plus one always fits a slot.
  for (std::size_t i = 0; i < disk.size() && i < MostPlaces; ++i) {
    const std::string_view name = disk.Name(i);
    const std::uint64_t hash = CaseBlindHash(name);
    const std::size_t slot = SlotOf(name, hash);
    if (slots_[slot] == 0) {
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
      continue;
    }
    const std::size_t alike = slots_[slot] - 1;
    exact_.emplace(disk.Name(alike), alike);
    exact_.emplace(name, i);
    if (name < disk.Name(alike)) slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// The slot that holds a name alike, or the free slot where it would go.
std::size_t DiskNames::SlotOf(std::string_view name, std::uint64_t hash) const {
  for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || common::SameIgnoringCase(disk_.Name(held - 1), name)) return slot;
  }
}

std::optional<std::size_t> DiskNames::Find(std::string_view name) const {
  const std::uint32_t held = slots_[SlotOf(name, CaseBlindHash(name))];
  if (held == 0) return std::nullopt;
  const std::size_t index = held - 1;
  if (!exact_.empty() && disk_.Name(index) != name) {
    if (const auto same = exact_.find(name); same != exact_.end()) return same->second;
  }
  return index;
}

}  // namespace quibe::terminal
