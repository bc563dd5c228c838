#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quibe::terminal {

// A file in the caller's batch: which area it was tagged in, where it lies, how long it is.
struct BatchFile {
  int area = 0;
  std::string name;  // as the list shows it
  std::string path;  // the file on disk, resolved inside the area's directory
  std::uint64_t size = 0;
};

// The files a caller has tagged for download, for the whole session, across areas and
// functions: at most Capacity files, a file (by its path) never twice, in the order tagged.
class FileBatch {
 public:
  static constexpr std::size_t Capacity = 100;

  enum class Change { Added, Removed, Cleared };
  // Told of every change, with the file concerned (none for Cleared) and the new count.
  using Observer = std::function<void(Change, const BatchFile*, std::size_t)>;

  enum class AddResult { Added, AlreadyIn, Full };

  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  AddResult Add(BatchFile file);
  bool Remove(const std::string& path);  // false when it was not in the batch
  void RemoveAt(std::size_t index);      // an index past the end does nothing
  void Clear();

  bool Contains(const std::string& path) const;
  const std::vector<BatchFile>& Files() const { return files_; }
  std::size_t Count() const { return files_.size(); }
  bool Empty() const { return files_.empty(); }
  std::uint64_t TotalBytes() const;

 private:
  void Tell(Change change, const BatchFile* file) const;

  std::vector<BatchFile> files_;
  Observer observer_;
};

// Seconds a transfer of bytes takes at the caller's line speed (bits per second, 10 bits a
// byte on the line); none when the speed is not known (0) or is no modem's (38400, or above
// 56000), which says nothing of the caller's line.
std::optional<std::uint64_t> TransferSeconds(std::uint64_t bytes, std::uint32_t bitsPerSecond);

}  // namespace quibe::terminal
