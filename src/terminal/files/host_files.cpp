#include "terminal/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/files/capped_stream.h"
#include "terminal/files/text_stream.h"

namespace quibe::terminal {

bool IsTextRead(const char* mode) {
  return std::strchr(mode, 'r') != nullptr && std::strpbrk(mode, "bwa+") == nullptr;
}

namespace {

// Unlike IsTextRead this lets "b" pass: "rb" is a read but not a text read, while "r+" is neither
// and goes to fopen.
bool IsRead(const char* mode) {
  return std::strchr(mode, 'r') != nullptr && std::strpbrk(mode, "wa+") == nullptr;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string& refusal) {
  // Non-blocking: a FIFO or a device cannot hold the open; nothing is read here.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    refusal = std::strerror(errno);
    return -1;
  }
  struct stat status = {};
  // The open descriptor is examined, not the path, so the file checked is the very one that will
  // be read.
  if (fstat(fd, &status) == -1 || !S_ISREG(status.st_mode)) {
    const int reason = S_ISDIR(status.st_mode) ? EISDIR : ENOENT;
    refusal = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    close(fd);
    errno = reason;  // a FIFO or a device is no file of the board's: it is not there
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode, const HostFileRead& read) {
  std::string ignored;
  std::string& why = read.refusal != nullptr ? *read.refusal : ignored;
  if (!IsRead(mode)) {
    // Close-on-exec ("e"), as every descriptor of the host's: no program it starts gets it.
    std::FILE* file = std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
    if (file == nullptr) why = std::strerror(errno);
    return file;
  }
  const int fd = OpenRegularFile(path, why);
  if (fd == -1) return nullptr;
  if (read.cut != nullptr) {
    struct stat status = {};
    *read.cut = fstat(fd, &status) == 0 && static_cast<std::uint64_t>(status.st_size) > read.limit;
  }
  // The two streams of our own own fd from here on, a failed open's included.
  std::FILE* file;
  if (IsTextRead(mode)) {
    file = OpenTextStream(fd, read.interrupted, read.limit);
  } else if (read.limit != WholeFile) {
    file = OpenCappedStream(fd, read.limit);
  } else if ((file = fdopen(fd, "rb")) == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  if (file == nullptr) why = std::strerror(errno);
  return file;
}

namespace {

// Why an existing file is not ours to write; empty when it is.
std::string NotOurs(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "a symbolic link is not written through";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (status.st_uid != geteuid()) return "the file is another user's";
  if (status.st_nlink != 1) return "the file has other names (hard links)";
  return "";
}

}  // namespace

int CreateOwnFile(const std::string& path, FileIdentity& made, std::string& refusal) {
  constexpr int Flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(path.c_str(), Flags | O_CREAT | O_EXCL, 0644);
  if (fd == -1 && errno == EEXIST) fd = open(path.c_str(), Flags);  // checked before a byte
  if (fd == -1) {
    refusal = errno == ELOOP ? "a symbolic link is not written through" : std::strerror(errno);
    return -1;
  }
  struct stat status = {};
  // The order matters: ownership is judged before ftruncate, so a refused file keeps its contents.
  // The flags above hold no O_TRUNC for the same reason.
  if (fstat(fd, &status) == -1 || !(refusal = NotOurs(status)).empty() || ftruncate(fd, 0) == -1) {
    if (refusal.empty()) refusal = std::strerror(errno);
    close(fd);
    return -1;
  }
  made = {status.st_dev, status.st_ino};
  return fd;
}

int RemoveOwnFile(const std::string& path, const FileIdentity& made) {
  struct stat status = {};
  // lstat looks at the name itself, so a link put there fails the regular-file test even when it
  // points to the file made.
  if (lstat(path.c_str(), &status) == -1 || !S_ISREG(status.st_mode) ||
      status.st_dev != made.device || status.st_ino != made.inode) {
    return -1;
  }
  return unlink(path.c_str()) == 0 ? 0 : -1;
}

}  // namespace quibe::terminal
