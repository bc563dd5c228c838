#include "common/whole_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quibe::common {

ReadFailure ReadWholeFile(const std::string& path, std::string& bytes, std::size_t longest,
                          LinkAtName link) {
  // Non-blocking, so that a FIFO or a device cannot hold the open; such a file is not there.
  // Nor can a terminal named as the file become the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                                        (link == LinkAtName::Refused ? O_NOFOLLOW : 0));
  if (fd == -1) return ReadFailure::Open;
  struct stat status = {};
  if (fstat(fd, &status) == -1 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
    close(fd);
    errno = ENOENT;
    return ReadFailure::Open;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const ReadFailure failure = ReadOpenFile(fd, bytes, longest);
  const int readError = errno;  // a directory gives EISDIR
  close(fd);
  errno = readError;
  return failure;
}

ReadFailure ReadOpenFile(int fd, std::string& bytes, std::size_t longest) {
  bytes.clear();
  // Room for the whole file at once, so a big one is never held twice while it grows.
  struct stat status = {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    const auto size = static_cast<std::size_t>(status.st_size);
    bytes.reserve(size > longest ? longest + 1 : size);
  }
  char block[65536];
  ssize_t count = 0;
  while ((count = read(fd, block, sizeof block)) != 0) {
    if (count == -1) {
      if (errno == EINTR) continue;
      return ReadFailure::Read;
    }
    bytes.append(block, static_cast<std::size_t>(count));
    if (bytes.size() > longest) return ReadFailure::TooLong;
  }
  return ReadFailure::None;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (written == -1 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;  // a regular file that takes nothing: call it an error
      return false;
    }
    sent += static_cast<std::size_t>(written);
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteAll(fd, bytes)) {
    error = path + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  if (close(fd) == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_EXCL, mode 0600: ours alone
  if (fd == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const mode_t mask = umask(0);  // read back at once: the mode a created file would get
  umask(mask);
  // The && chain stops at the first failure, leaving its errno for the next line. A mask of 022
  // gives mode 0644, 077 gives 0600.
  bool done = WriteAll(fd, bytes) && fchmod(fd, 0644 & ~mask) == 0 && fsync(fd) == 0;
  int reason = errno;
  // A close error counts only when nothing failed earlier, so the first reason is the one
  // reported.
  if (close(fd) == -1 && done) {
    done = false;
    reason = errno;
  }
  if (done && rename(temporary.c_str(), path.c_str()) == -1) {
    done = false;
    reason = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    error = path + ": " + std::strerror(reason);
  }
  return done;
}

}  // namespace quibe::common
