#include "terminal/library/area_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quibe::terminal {

namespace {

// Empty when the path cannot be resolved; errno is then still realpath's, and ScanAreaDirectory
// reports it.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Refusing "/" and a leading "." also keeps a name given to FindAreaFile from stepping out of the
// directory, as ".." would. Bytes from 0x80 up are accepted, which needs the unsigned cast: a
// signed char would make them negative and so less than 0x20.
bool ShownName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/';
  });
}

constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens path below the directory only: ".." past it, an absolute link and a /proc link each
// fail (EXDEV or ELOOP), whatever is renamed meanwhile.
int OpenBeneath(int directory, const char* path) {
  struct open_how how = {};
  how.flags = ReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, directory, path, &how, sizeof how));
}

// The rest of an absolute link's text after the area's own path; empty when it names no
// place inside the area.
std::string PartInside(const std::string& text, std::string area) {
  while (area.size() > 1 && area.back() == '/') area.pop_back();
  if (area.empty() || area.front() != '/' || text.size() <= area.size() + 1 ||
      text.compare(0, area.size(), area) != 0 || text[area.size()] != '/') {
    return "";
  }
  return text.substr(area.size() + 1);
}

// The file of that name in the open area directory, for reading; -1 when it is not there or a
// link of it leads out of the area.
int OpenInside(int area, const std::string& directory, const std::string& name) {
  const int file = OpenBeneath(area, name.c_str());
  if (file != -1) return file;
  // No openat2 in this kernel (or a filter forbids it): no link is followed at all.
  if (errno == ENOSYS || errno == EPERM) return openat(area, name.c_str(), ReadFlags | O_NOFOLLOW);
  if (errno != EXDEV) return -1;
  // An absolute link is followed from the area on when it names a place inside it, by the
  // area's real path or by the one it is set up with. A text longer than PATH_MAX is refused.
  char text[PATH_MAX];
  const ssize_t length = readlinkat(area, name.c_str(), text, sizeof text);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return -1;
  const std::string target(text, static_cast<std::size_t>(length));
  std::string inside = PartInside(target, RealPath(directory));
  if (inside.empty()) inside = PartInside(target, directory);
  return inside.empty() ? -1 : OpenBeneath(area, inside.c_str());
}

// The file of that name in the real directory `real`, when it is one by the rules above.
// identity receives the file's device and inode.
std::optional<DiskFile> Examine(const std::string& real, int directoryHandle,
                                const std::string& name, struct stat& identity) {
  if (!ShownName(name)) return std::nullopt;
  struct stat status = {};
  if (fstatat(directoryHandle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  DiskFile file{name, 0, 0, true};
  if (S_ISLNK(status.st_mode)) {
    // A link may point elsewhere inside the area, never out of it.
    const std::string target = RealPath(real + "/" + name);
    if (target.size() <= real.size() + 1 || target.compare(0, real.size(), real) != 0 ||
        target[real.size()] != '/' || stat(target.c_str(), &status) != 0) {
      return std::nullopt;
    }
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  file.size = static_cast<std::uint64_t>(status.st_size);
  file.modified = static_cast<std::int64_t>(status.st_mtime);
  identity = status;
  return file;
}

}  // namespace

namespace {

// The directory's files as ReadAreaDirectory reads them; real receives the directory's real
// path.
bool ReadDirectory(const std::string& directory, const std::string& skip,
                   std::vector<DiskFile>& files, std::string& real, std::string& error,
                   FileFacts facts) {
  files.clear();
  real = RealPath(directory);
  DIR* dir = real.empty() ? nullptr : opendir(real.c_str());
  if (dir == nullptr) {
    error = directory + ": " + std::strerror(errno);
    return false;
  }
  struct stat skipped = {};
  const bool skipping = !skip.empty() && stat(skip.c_str(), &skipped) == 0;
  const int handle = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    // A plain file that the directory itself says is one needs no stat now: its size and
    // date are looked up when a list shows it (ReadFileFacts). Links and entries of unknown
    // type are examined here.
    if (entry->d_type == DT_REG && facts == FileFacts::WhenShown) {
      const std::string_view name = entry->d_name;
      if (!ShownName(name)) continue;
      if (skipping && entry->d_ino == skipped.st_ino) {
        struct stat status = {};
        if (fstatat(handle, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            status.st_dev == skipped.st_dev && status.st_ino == skipped.st_ino) {
          continue;
        }
      }
      files.push_back({std::string(name), 0, 0, false});
      continue;
    }
    struct stat identity = {};
    std::optional<DiskFile> file = Examine(real, handle, entry->d_name, identity);
    if (!file) continue;
    if (skipping && identity.st_dev == skipped.st_dev && identity.st_ino == skipped.st_ino) {
      continue;
    }
    files.push_back(std::move(*file));
  }
  closedir(dir);
  return true;
}

}  // namespace

bool ReadAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error, FileFacts facts) {
  std::string real;
  return ReadDirectory(directory, skip, files, real, error, facts);
}

bool ReadAreaNames(const std::string& directory, const std::string& skip,
                   std::vector<DiskFile>& files, std::string& realDirectory, std::string& error,
                   FileFacts facts) {
  return ReadDirectory(directory, skip, files, realDirectory, error, facts);
}

bool ScanAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error) {
  if (!ReadAreaDirectory(directory, skip, files, error)) return false;
  std::sort(files.begin(), files.end(),
            [](const DiskFile& a, const DiskFile& b) { return a.name < b.name; });
  return true;
}

OpenedAreaFile::OpenedAreaFile(int descriptor, std::string name, std::uint64_t size,
                               std::int64_t modified)
    : descriptor_(descriptor), name_(std::move(name)), size_(size), modified_(modified) {}

OpenedAreaFile::~OpenedAreaFile() {
  if (descriptor_ != -1) close(descriptor_);
}

OpenedAreaFile::OpenedAreaFile(OpenedAreaFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::move(other.name_)),
      size_(other.size_),
      modified_(other.modified_) {}

OpenedAreaFile& OpenedAreaFile::operator=(OpenedAreaFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ != -1) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    name_ = std::move(other.name_);
    size_ = other.size_;
    modified_ = other.modified_;
  }
  return *this;
}

std::optional<OpenedAreaFile> OpenAreaFile(const std::string& directory, std::string_view name) {
  if (!ShownName(name)) return std::nullopt;
  const int area = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (area == -1) return std::nullopt;
  const int file = OpenInside(area, directory, std::string(name));
  close(area);
  if (file == -1) return std::nullopt;
  struct stat status = {};
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return std::nullopt;
  }
  return OpenedAreaFile(file, std::string(name), static_cast<std::uint64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtime));
}

bool ReadFileFacts(const std::string& path, std::uint64_t& size, std::int64_t& modified) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  size = static_cast<std::uint64_t>(status.st_size);
  modified = static_cast<std::int64_t>(status.st_mtime);
  return true;
}

}  // namespace quibe::terminal
