/*
 * Holds the tagged files in a vector and reports each change to the observer after the vector has
 * changed, so the count passed along is the new one. Removing by path finds the index and leaves
 * the rest to RemoveAt. Transfer time is worked out apart from the batch, from bytes and line
 * speed.
 */
#include "terminal/library/file_batch.h"

#include <algorithm>

namespace quibe::terminal {

FileBatch::AddResult FileBatch::Add(BatchFile file) {
  // Tested before the capacity, so a file already in a full batch gives AlreadyIn, not Full.
  if (Contains(file.path)) return AddResult::AlreadyIn;
  if (files_.size() >= Capacity) return AddResult::Full;
  files_.push_back(std::move(file));
  Tell(Change::Added, &files_.back());
  return AddResult::Added;
}

bool FileBatch::Remove(const std::string& path) {
  const auto found = std::find_if(files_.begin(), files_.end(),
                                  [&path](const BatchFile& file) { return file.path == path; });
  if (found == files_.end()) return false;
  RemoveAt(static_cast<std::size_t>(found - files_.begin()));
  return true;
}

void FileBatch::RemoveAt(std::size_t index) {
  if (index >= files_.size()) return;
  // Moved out before the erase, so the observer still gets the file; the pointer is good only
  // during the call.
  const BatchFile removed = std::move(files_[index]);
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
  Tell(Change::Removed, &removed);
}

void FileBatch::Clear() {
  if (files_.empty()) return;
  files_.clear();
  Tell(Change::Cleared, nullptr);
}

bool FileBatch::Contains(const std::string& path) const {
  return std::any_of(files_.begin(), files_.end(),
                     [&path](const BatchFile& file) { return file.path == path; });
}

std::uint64_t FileBatch::TotalBytes() const {
  std::uint64_t total = 0;
  for (const BatchFile& file : files_) total += file.size;
  return total;
}

void FileBatch::Tell(Change change, const BatchFile* file) const {
  if (observer_) observer_(change, file, files_.size());
}

std::optional<std::uint64_t> TransferSeconds(std::uint64_t bytes, std::uint32_t bitsPerSecond) {
  // No modem connects at 38400 or above 56000: those are a serial port's speeds, and what
  // BBSs write into drop files for every telnet caller (Synchronet 38400, ENiGMA 115200).
  constexpr std::uint32_t FastestModem = 56000;
  if (bitsPerSecond == 0 || bitsPerSecond == 38400 || bitsPerSecond > FastestModem) {
    return std::nullopt;
  }
  // At least 1, since a speed below 10 would otherwise divide by zero. The result rounds up: 10000
  // bytes at 28800 are 2880 a second, so 4 seconds.
  const std::uint64_t bytesPerSecond = std::max<std::uint64_t>(1, bitsPerSecond / 10);
  return (bytes + bytesPerSecond - 1) / bytesPerSecond;
}

}  // namespace quibe::terminal
