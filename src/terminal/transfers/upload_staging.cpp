#include "terminal/transfers/upload_staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quibe::terminal {

namespace {

constexpr const char* StagingFolderName = "QUIBE.UPL";
constexpr mode_t OwnOnly = 0700;
constexpr int OpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// rz makes the folders of a name with a path, which it takes up to 127 bytes long: a tree
// deeper than that is no upload, and is left rather than followed down without end (each
// level holds two descriptors while it is emptied or read).
constexpr int DeepestEmptied = 64;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The names in the folder, read through a descriptor of its own, so that the folder's own
// stays where it is.
std::vector<std::string> Names(int folder) {
  std::vector<std::string> names;
  const int listing = openat(folder, ".", OpenFolder);
  if (listing == -1) return names;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

void EmptyFolder(int folder, int depth) {
  for (const std::string& name : Names(folder)) {
    struct stat about = {};
    if (fstatat(folder, name.c_str(), &about, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(about.st_mode)) {
      unlinkat(folder, name.c_str(), 0);
      continue;
    }
    if (depth >= DeepestEmptied) continue;
    // Opened without following: a folder swapped for a link meanwhile is not entered.
    const int inner = openat(folder, name.c_str(), OpenFolder);
    if (inner == -1) continue;
    EmptyFolder(inner, depth + 1);
    close(inner);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

// One level of the staging folder, in parent: made when missing and make is set, then opened
// without following a link and checked as this user's own folder, its mode set to 0700.
// replaceable: the parent is quibe's own, so a link or a file at this name is no one else's
// to keep. -1 with error set when refused; with error empty when missing and not made.
int OwnLevel(int parent, const std::string& name, const std::string& path, bool make,
             bool replaceable, std::string& error) {
  if (make && mkdirat(parent, name.c_str(), OwnOnly) != 0 && errno != EEXIST) {
    error = Reason(path);
    return -1;
  }
  int fd = openat(parent, name.c_str(), OpenFolder);
  if (fd == -1 && (errno == ELOOP || errno == ENOTDIR) && replaceable &&
      unlinkat(parent, name.c_str(), 0) == 0) {
    if (!make) return -1;
    if (mkdirat(parent, name.c_str(), OwnOnly) != 0) {
      error = Reason(path);
      return -1;
    }
    fd = openat(parent, name.c_str(), OpenFolder);
  }
  if (fd == -1) {
    if (errno == ELOOP || errno == ENOTDIR) {
      error = path + ": not a folder (a link or a file): refused";
    } else if (errno != ENOENT || make) {
      error = Reason(path);
    }
    return -1;
  }
  struct stat about = {};
  if (fstat(fd, &about) != 0 || !S_ISDIR(about.st_mode)) {
    error = path + ": not a folder: refused";
  } else if (about.st_uid != geteuid()) {
    error = path + ": owned by user " + std::to_string(about.st_uid) + ", not quibe's: refused";
  } else if ((about.st_mode & 07777) != OwnOnly && fchmod(fd, OwnOnly) != 0) {
    error = Reason(path + ": mode");
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

// Each regular file in the folder and the folders in it (never through a link), by its path
// from the staging folder ("SUB/FILE.TXT" for a name rz was sent with a path).
template <typename Visit>
void EachRegularFile(int folder, const std::string& prefix, int depth, Visit& visit) {
  for (const std::string& name : Names(folder)) {
    struct stat about = {};
    if (fstatat(folder, name.c_str(), &about, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(about.st_mode)) visit(prefix + name, static_cast<std::uint64_t>(about.st_size));
    if (!S_ISDIR(about.st_mode) || depth >= DeepestEmptied) continue;
    const int inner = openat(folder, name.c_str(), OpenFolder);
    if (inner == -1) continue;
    EachRegularFile(inner, prefix + name + "/", depth + 1, visit);
    close(inner);
  }
}

template <typename Visit>
void EachRegularFile(int folder, Visit visit) {
  EachRegularFile(folder, "", 0, visit);
}

}  // namespace

std::string StagingDirectory(const std::string& systemDirectory, int node) {
  return systemDirectory + "/" + StagingFolderName + "/NODE" + std::to_string(node);
}

StagingFolder::~StagingFolder() {
  Empty();
  Close();
}

void StagingFolder::Close() {
  if (fd_ != -1) close(fd_);
  fd_ = -1;
}

bool StagingFolder::Open(const std::string& path, bool make, std::string& error) {
  Close();
  error.clear();
  const std::size_t last = path.rfind('/');
  if (last == std::string::npos || last == 0) {
    error = path + ": not a staging folder's path";
    return false;
  }
  // The system directory is the sysop's, found as he named it; the two levels below it are
  // quibe's, and are never followed through a link.
  const std::size_t upper = path.rfind('/', last - 1);
  const std::string system = upper == std::string::npos ? "."
                             : upper == 0               ? "/"
                                                        : path.substr(0, upper);
  const std::size_t upperStart = upper == std::string::npos ? 0 : upper + 1;
  const int top = open(system.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (top == -1) {
    error = Reason(system);
    return false;
  }
  const std::string upperPath = path.substr(0, last);
  const int staging = OwnLevel(top, upperPath.substr(upperStart), upperPath, make, false, error);
  close(top);
  if (staging == -1) return false;
  fd_ = OwnLevel(staging, path.substr(last + 1), path, make, true, error);
  close(staging);
  if (fd_ == -1) return false;
  Empty();
  return true;
}

void StagingFolder::Empty() const {
  if (fd_ != -1) EmptyFolder(fd_, 0);
}

std::vector<StagedFile> StagingFolder::Files() const {
  std::vector<StagedFile> files;
  if (fd_ == -1) return files;
  EachRegularFile(fd_, [&](const std::string& name, std::uint64_t size) {
    files.push_back({name, size});
  });
  std::sort(files.begin(), files.end(),
            [](const StagedFile& a, const StagedFile& b) { return a.name < b.name; });
  return files;
}

StagedSize StagingFolder::Measure() const {
  StagedSize size;
  if (fd_ == -1) return size;
  EachRegularFile(fd_, [&](const std::string&, std::uint64_t bytes) {
    size.total += bytes;
    size.largest = std::max(size.largest, bytes);
  });
  return size;
}

}  // namespace quibe::terminal
