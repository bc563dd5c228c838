/*
 * Lists the files of one directory and looks single files up again by name. Paths are built on the
 * directory's resolved real path, which is also what link targets are measured against.
 * ScanAreaDirectory takes plain entries on the directory's word and sends the rest through
 * Examine; FindAreaFile sends its one name through Examine too, so both apply the same rules.
 * ReadFileFacts later supplies the size and date that the scan left out.
 */
#include "terminal/library/area_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

// The file of that name in the real directory `real`, when it is one by the rules above.
// identity receives the file's device and inode.
std::optional<DiskFile> Examine(const std::string& real, int directoryHandle,
                                const std::string& name, struct stat& identity) {
  if (!ShownName(name)) return std::nullopt;
  struct stat status = {};
  if (fstatat(directoryHandle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  DiskFile file{name, real + "/" + name, 0, 0, true};
  if (S_ISLNK(status.st_mode)) {
    // A link may point elsewhere inside the area, never out of it.
    const std::string target = RealPath(file.path);
    // The "/" after the prefix must be checked as well: with real "/a/files", the target
    // "/a/files2/x" shares all 8 characters but has "2" at index 8. The stat then replaces the
    // link's own status with the target's, so the type, size, date and identity below are those of
    // the target.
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

bool ScanAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error) {
  files.clear();
  const std::string real = RealPath(directory);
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
    if (entry->d_type == DT_REG) {
      const std::string name = entry->d_name;
      if (!ShownName(name)) continue;
      // The inode number from the directory entry is a free first test that spares nearly every
      // file a stat. Since it is unique only within one file system, a match is confirmed together
      // with the device.
      if (skipping && entry->d_ino == skipped.st_ino) {
        struct stat status = {};
        if (fstatat(handle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            status.st_dev == skipped.st_dev && status.st_ino == skipped.st_ino) {
          continue;
        }
      }
      files.push_back({name, real + "/" + name, 0, 0, false});
      continue;
    }
    struct stat identity = {};
    std::optional<DiskFile> file = Examine(real, handle, entry->d_name, identity);
    if (!file) continue;
    // Comparing identities rather than names also passes over a link that leads to the skipped
    // file.
    if (skipping && identity.st_dev == skipped.st_dev && identity.st_ino == skipped.st_ino) {
      continue;
    }
    files.push_back(std::move(*file));
  }
  closedir(dir);
  // readdir promises no order, and JoinListing relies on this one for its first match and for the
  // unlisted files at the end.
  std::sort(files.begin(), files.end(),
            [](const DiskFile& a, const DiskFile& b) { return a.name < b.name; });
  return true;
}

std::optional<DiskFile> FindAreaFile(const std::string& directory, std::string_view name) {
  const std::string real = RealPath(directory);
  if (real.empty() || !ShownName(name)) return std::nullopt;
  const int handle = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle == -1) return std::nullopt;
  struct stat identity = {};
  std::optional<DiskFile> file = Examine(real, handle, std::string(name), identity);
  close(handle);
  return file;
}

bool ReadFileFacts(const std::string& path, std::uint64_t& size, std::int64_t& modified) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  size = static_cast<std::uint64_t>(status.st_size);
  modified = static_cast<std::int64_t>(status.st_mtime);
  return true;
}

}  // namespace quibe::terminal
