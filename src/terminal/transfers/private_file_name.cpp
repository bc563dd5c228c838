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
  return Add(file, name, error);
}

bool PrivateFileName::MakeFolder(std::string& error) {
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
  return true;
}

bool PrivateFileName::Add(int file, const std::string& name, std::string& error) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    error = "not a file name: " + name;
    return false;
  }
  if (folder_ == -1 && !MakeFolder(error)) return false;
  // The folder is this user's alone: nothing in it is anyone else's.
  const std::string index = std::to_string(entries_.size());
  if (mkdirat(folder_, index.c_str(), 0700) != 0) {
    error = folderPath_ + "/" + index + ": " + std::strerror(errno);
    return false;
  }
  const std::string target = "/proc/self/fd/" + std::to_string(file);
  if (symlinkat(target.c_str(), folder_, (index + "/" + name).c_str()) != 0) {
    error = folderPath_ + "/" + index + "/" + name + ": " + std::strerror(errno);
    unlinkat(folder_, index.c_str(), AT_REMOVEDIR);
    return false;
  }
  entries_.push_back({file, name});
  return true;
}

std::string PrivateFileName::Path(std::size_t index) const {
  const std::string name = index < entries_.size() ? entries_[index].name : std::string();
  return "/proc/self/fd/" + std::to_string(folder_) + "/" + std::to_string(index) + "/" + name;
}

std::vector<int> PrivateFileName::Descriptors() const {
  std::vector<int> descriptors = {folder_};
  for (const Entry& entry : entries_) descriptors.push_back(entry.file);
  return descriptors;
}

void PrivateFileName::Remove() {
  if (folder_ != -1) {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      const std::string folder = std::to_string(index);
      unlinkat(folder_, (folder + "/" + entries_[index].name).c_str(), 0);
      unlinkat(folder_, folder.c_str(), AT_REMOVEDIR);
    }
    close(folder_);
  }
  // By name, but only an empty folder can go this way.
  if (!folderPath_.empty()) rmdir(folderPath_.c_str());
  folderPath_.clear();
  folder_ = -1;
  entries_.clear();
}

}  // namespace quibe::terminal
