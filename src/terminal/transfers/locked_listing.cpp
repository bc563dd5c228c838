#include "terminal/transfers/locked_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/line/session_signals.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t ReadBlock = 65536;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SleepUnlessSignalled(std::chrono::milliseconds step) {
  PollUnlessSignalled(nullptr, 0, static_cast<int>(step.count()));
}

bool ReadAll(int fd, std::string& bytes) {
  char block[ReadBlock];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, block, sizeof block, at);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    bytes.append(block, static_cast<std::size_t>(got));
    at += got;
  }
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

LockedListing::LockedListing(const std::string& path, const ListingWait& wait, std::string& error)
    : path_(path) {
  // Not O_APPEND: a line goes before a DOS end-of-file mark, and a failed write is cut off at
  // the size read under the lock.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ == -1) {
    error = Reason(path);
    return;
  }
  bool locked = false;
  try {
    locked = Lock(wait);
  } catch (...) {
    close(fd_);  // the wait was ended from outside (the caller hung up)
    fd_ = -1;
    throw;
  }
  if (!locked) {
    if (state_ == State::Busy) {
      error = path + ": locked elsewhere for longer than " +
              std::to_string(wait.limit.count() / 1000) + " seconds";
    } else {
      error = Reason(path + ": lock");
    }
  } else if (!ReadAll(fd_, bytes_)) {
    error = Reason(path);
  } else {
    state_ = State::Locked;
    return;
  }
  close(fd_);
  fd_ = -1;
}

LockedListing::~LockedListing() {
  if (fd_ != -1) close(fd_);  // the lock goes with the descriptor
}

// Tries at short steps rather than sleeping in F_SETLKW, which nothing but a signal ends:
// between tries the caller's line and the clock are watched.
bool LockedListing::Lock(const ListingWait& wait) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  const std::function<std::chrono::milliseconds()> now = wait.now ? wait.now : SteadyNow;
  const std::function<void(std::chrono::milliseconds)> pause =
      wait.pause ? wait.pause : SleepUnlessSignalled;
  const std::chrono::milliseconds start = now();
  for (;;) {
    if (fcntl(fd_, F_SETLK, &whole) == 0) return true;
    if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;
    if (PendingSignal() != 0) {
      errno = EINTR;  // an ending signal does not wait for the lock
      return false;
    }
    if (now() - start >= wait.limit) {
      state_ = State::Busy;
      return false;
    }
    pause(wait.step);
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

// What was there from `at` on goes back, and what the failed write left past the old end goes.
void LockedListing::PutBack(std::size_t at) {
  const std::string_view after = std::string_view(bytes_).substr(at);
  const bool restored = WriteAllAt(fd_, after, static_cast<off_t>(at));
  const bool cut = ftruncate(fd_, static_cast<off_t>(bytes_.size())) == 0;
  if (restored && cut) fsync(fd_);
}

}  // namespace quibe::terminal
