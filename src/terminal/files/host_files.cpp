#include "terminal/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/whole_files.h"

namespace quibe::terminal {

namespace {

bool IsTextRead(const char* mode) {
  return std::strchr(mode, 'r') != nullptr && std::strpbrk(mode, "bwa+") == nullptr;
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void CarriageReturnLineFeedToLineFeed(std::string& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text) {
  if (IsDirectory(path)) {
    errno = EISDIR;
    return false;
  }
  if (common::ReadWholeFile(path, text) != common::ReadFailure::None) return false;
  CarriageReturnLineFeedToLineFeed(text);
  return true;
}

std::FILE* OpenHostFile(const std::string& path, const char* mode) {
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  if (!IsTextRead(mode)) return std::fopen(path.c_str(), mode);

  std::string text;
  if (!ReadTextFile(path, text)) return nullptr;
  // A stream over a buffer of its own, freed when the module closes the file. One byte
  // more than the text, as a buffer of size 0 is refused.
  std::FILE* memory = fmemopen(nullptr, text.size() + 1, "w+");
  if (memory == nullptr) return nullptr;
  if (std::fwrite(text.data(), 1, text.size(), memory) != text.size()) {
    std::fclose(memory);
    return nullptr;
  }
  std::rewind(memory);
  return memory;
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
  if (lstat(path.c_str(), &status) == -1 || !S_ISREG(status.st_mode) ||
      status.st_dev != made.device || status.st_ino != made.inode) {
    return -1;
  }
  return unlink(path.c_str()) == 0 ? 0 : -1;
}

}  // namespace quibe::terminal
