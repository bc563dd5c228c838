#include "common/locked_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/whole_files.h"

namespace quibe::common {

namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void Sleep(std::chrono::milliseconds step) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(step);
  const struct timespec wait = {static_cast<time_t>(seconds.count()),
                                static_cast<long>((step - seconds).count()) * 1000 * 1000};
  nanosleep(&wait, nullptr);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t put = pwrite(fd, bytes.data(), bytes.size(), at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return true;
}

}  // namespace

LockedListing::LockedListing(const std::string& path, const ListingWait& wait, std::string& error,
                             std::size_t longest)
    : path_(path) {
  bool locked = false;
  try {
    locked = Lock(wait, error);
  } catch (...) {
    Close();  // the wait was ended from outside (the caller hung up)
    throw;
  }
  const ReadFailure read = locked ? ReadOpenFile(fd_, bytes_, longest) : ReadFailure::Open;
  if (read == ReadFailure::None) {
    state_ = State::Locked;
    return;
  }
  if (read == ReadFailure::TooLong) {
    state_ = State::TooLong;
    error = path + ": longer than " + std::to_string(longest) + " bytes";
    bytes_.clear();  // nothing of a part is kept, nor written back
  } else if (locked) {
    error = Reason(path);
  }
  Close();
}

LockedListing::~LockedListing() { Close(); }

void LockedListing::Close() {
  if (fd_ != -1) close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

// Whether the listing's name still holds the file locked: an import replaces a listing by
// renaming a new file over it, and a lock on the file it replaced holds nothing back.
bool LockedListing::StillNamed() const {
  struct stat locked = {};
  struct stat named = {};
  return fstat(fd_, &locked) == 0 && lstat(path_.c_str(), &named) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

// Tries at short steps rather than sleeping in F_SETLKW, which nothing but a signal ends:
// between tries the wait's watch and the clock are looked at.
bool LockedListing::Lock(const ListingWait& wait, std::string& error) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  const std::function<std::chrono::milliseconds()> now = wait.now ? wait.now : SteadyNow;
  const std::function<void(std::chrono::milliseconds)> pause = wait.pause ? wait.pause : Sleep;
  const std::chrono::milliseconds start = now();
  for (;;) {
    if (fd_ == -1) {
      // Not O_APPEND: a line goes before a DOS end-of-file mark, and a failed write is cut off
      // at the size read under the lock.
      fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
      if (fd_ == -1) {
        error = Reason(path_);
        return false;
      }
      // A FIFO or a device planted under the name would hold the read without end.
      struct stat status = {};
      if (fstat(fd_, &status) == -1 || !S_ISREG(status.st_mode)) {
        error = path_ + ": not a regular file";
        Close();
        return false;
      }
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    bool waits = false;
    if (fcntl(fd_, F_SETLK, &whole) == 0) {
      if (StillNamed()) return true;
      Close();  // replaced while this waited: the new file is locked instead
    } else if (errno == EACCES || errno == EAGAIN || errno == EINTR) {
      waits = true;
    } else {
      error = Reason(path_ + ": lock");
      return false;
    }
    if (wait.ended && wait.ended()) {
      errno = EINTR;  // an ending signal does not wait for the lock
      error = Reason(path_ + ": lock");
      return false;
    }
    if (now() - start >= wait.limit) {
      state_ = State::Busy;
      error = path_ + ": locked elsewhere for longer than " +
              std::to_string(wait.limit.count() / 1000) + " seconds";
      return false;
    }
    if (waits) pause(wait.step);
  }
}

bool LockedListing::Insert(std::size_t at, std::string_view text, std::string& error) {
  if (state_ != State::Locked || at > bytes_.size()) {
    error = path_ + ": not locked";
    return false;
  }
  std::string written(text);
  written.append(bytes_, at);
  if (WriteAllAt(fd_, written, static_cast<off_t>(at)) && fsync(fd_) == 0) return true;
  error = Reason(path_);
  PutBack(at);
  return false;
}

bool LockedListing::Replace(std::string_view bytes, std::string& error) {
  if (state_ != State::Locked) {
    error = path_ + ": not locked";
    return false;
  }
  // Renamed over while the old file is locked: one waiting for that lock finds, once he has
  // it, that the name holds another file (StillNamed), and locks that one.
  if (!ReplaceWholeFile(path_, bytes, error)) return false;
  Close();
  state_ = State::Replaced;
  bytes_ = bytes;
  return true;
}

// What was there from `at` on goes back, and what the failed write left past the old end goes.
void LockedListing::PutBack(std::size_t at) {
  const std::string_view after = std::string_view(bytes_).substr(at);
  const bool restored = WriteAllAt(fd_, after, static_cast<off_t>(at));
  const bool cut = ftruncate(fd_, static_cast<off_t>(bytes_.size())) == 0;
  if (restored && cut) fsync(fd_);
}

}  // namespace quibe::common
