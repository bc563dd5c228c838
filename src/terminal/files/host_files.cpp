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

int CreateHostFile(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int RemoveHostFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : -1; }

}  // namespace quibe::terminal
