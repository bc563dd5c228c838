#pragma once

#include <sys/types.h>

#include <string>

namespace quibe::testing {

// Another process holding a read lock on a file, as any user who may read it can, until it
// is let go (at the latest when the holder goes, or, so that a wait without end fails a test
// instead of hanging it, after a minute).
class ReadLockHolder {
 public:
  explicit ReadLockHolder(const std::string& path);
  ~ReadLockHolder() { LetGo(); }
  ReadLockHolder(const ReadLockHolder&) = delete;
  ReadLockHolder& operator=(const ReadLockHolder&) = delete;

  // Whether the lock was taken; false also when the process could not be started.
  bool Holding() const { return holding_; }
  // The lock goes when the process has ended.
  void LetGo();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace quibe::testing
