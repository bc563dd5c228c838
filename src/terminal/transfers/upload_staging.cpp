/*
 * Makes, lists, measures and empties a directory that holds uploads for one node. PrepareStaging
 * goes before a transfer, since it also clears what an earlier one left. The listing and the
 * measuring share one directory walk and judge each entry by lstat, so a link is neither listed
 * nor counted. Nothing is remembered between calls: the disk is read anew each time.
 */
#include "terminal/transfers/upload_staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quibe::terminal {

namespace {

constexpr const char* StagingFolder = "QUIBE.UPL";

// A directory made when missing; false when the path is something else, a link included.
bool RealDirectory(const std::string& path, std::string& error) {
  // EEXIST passes here although a file or link may hold the name; the lstat below settles that.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat about = {};
  // stat would follow a link and accept one that points at a directory.
  if (lstat(path.c_str(), &about) != 0 || !S_ISDIR(about.st_mode)) {
    error = path + ": not a directory";
    return false;
  }
  return true;
}

template <typename Visit>
void EachEntry(const std::string& directory, Visit visit) {
  DIR* dir = opendir(directory.c_str());
  // A directory that cannot be opened looks empty, so callers get no files and sizes of 0.
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(name, directory + "/" + name);
  }
  closedir(dir);
}

}  // namespace

std::string StagingDirectory(const std::string& systemDirectory, int node) {
  return systemDirectory + "/" + StagingFolder + "/NODE" + std::to_string(node);
}

bool PrepareStaging(const std::string& directory, std::string& error) {
  // mkdir makes one level only, so for /bbs/QUIBE.UPL/NODE3 the parent /bbs/QUIBE.UPL comes first;
  // /bbs must exist already.
  const std::size_t slash = directory.rfind('/');
  if (slash != std::string::npos && slash > 0 &&
      !RealDirectory(directory.substr(0, slash), error)) {
    return false;
  }
  if (!RealDirectory(directory, error)) return false;
  EmptyStaging(directory);
  return true;
}

void EmptyStaging(const std::string& directory) {
  struct stat about = {};
  // opendir follows a link, so without this check the entries of its target would be removed.
  if (lstat(directory.c_str(), &about) != 0 || !S_ISDIR(about.st_mode)) return;
  EachEntry(directory, [](const std::string&, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);  // removes a link itself, not its target
  });
}

std::vector<StagedFile> StagedFiles(const std::string& directory) {
  std::vector<StagedFile> files;
  EachEntry(directory, [&](const std::string& name, const std::string& path) {
    struct stat about = {};
    if (lstat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return;
    files.push_back({name, path, static_cast<std::uint64_t>(about.st_size)});
  });
  std::sort(files.begin(), files.end(),
            [](const StagedFile& a, const StagedFile& b) { return a.name < b.name; });
  return files;
}

StagedSize MeasureStaging(const std::string& directory) {
  StagedSize size;
  EachEntry(directory, [&](const std::string&, const std::string& path) {
    struct stat about = {};
    if (lstat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode)) return;
    const auto bytes = static_cast<std::uint64_t>(about.st_size);
    size.total += bytes;
    size.largest = std::max(size.largest, bytes);
  });
  return size;
}

}  // namespace quibe::terminal
