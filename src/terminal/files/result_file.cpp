#include "terminal/files/result_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quibe::terminal {

namespace {

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t written = write(fd, text.data() + sent, text.size() - sent);
    if (written == -1 && errno == EINTR) continue;
    if (written <= 0) {
      error = path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    sent += static_cast<std::size_t>(written);
  }
  if (close(fd) == -1) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool PrepareResultFile(const std::string& path, std::string& error) {
  return WriteWhole(path, "", error);
}

bool WriteResultFile(const std::string& path, const UserRecord& user, std::string& error) {
  const std::string text = "FileGroup=" + std::to_string(user.fileGroup) + "\n" +
                           "FileArea=" + std::to_string(user.fileArea) + "\n" +
                           "OptionFlags=" + std::to_string(user.optionFlags) + "\n";
  return WriteWhole(path, text, error);
}

}  // namespace quibe::terminal
