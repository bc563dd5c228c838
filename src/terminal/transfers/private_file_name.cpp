#include "terminal/transfers/private_file_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quibe::terminal {

namespace {

std::string TemporaryDirectory() {
  const char* chosen = std::getenv("TMPDIR");
  return chosen != nullptr && chosen[0] == '/' ? std::string(chosen) : std::string("/tmp");
}

}  // namespace

PrivateFileName::~PrivateFileName() { Remove(); }

bool PrivateFileName::Make(int file, const std::string& name, std::string& error) {
  Remove();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    error = "not a file name: " + name;
    return false;
  }
  std::string pattern = TemporaryDirectory() + "/quibe-send-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return false;
  }
  folderPath_ = pattern;
  folder_ = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Where the temporary directory lacks the sticky bit, another user could have put a folder
  // of his own in the place of the one just made: only this user's, open to no one else, does.
  struct stat status = {};
  if (folder_ == -1 || fstat(folder_, &status) != 0 || status.st_uid != geteuid() ||
      (status.st_mode & 077) != 0) {
    error = pattern + ": not a private folder of this user's";
    Remove();
    return false;
  }
  const std::string target = "/proc/self/fd/" + std::to_string(file);
  if (symlinkat(target.c_str(), folder_, name.c_str()) != 0) {
    error = pattern + "/" + name + ": " + std::strerror(errno);
    Remove();
    return false;
  }
  file_ = file;
  name_ = name;
  return true;
}

std::string PrivateFileName::Path() const {
  return "/proc/self/fd/" + std::to_string(folder_) + "/" + name_;
}

std::vector<int> PrivateFileName::Descriptors() const { return {folder_, file_}; }

void PrivateFileName::Remove() {
  if (folder_ != -1) {
    if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);
    close(folder_);
  }
  // By name, but only an empty folder can go this way.
  if (!folderPath_.empty()) rmdir(folderPath_.c_str());
  folderPath_.clear();
  folder_ = -1;
  file_ = -1;
  name_.clear();
}

}  // namespace quibe::terminal
