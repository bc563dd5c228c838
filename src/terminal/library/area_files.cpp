#include "terminal/library/area_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "terminal/library/area_reader.h"

namespace quibe::terminal {

std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk,
                                   std::string directory) {
  std::vector<AreaEntry> entries;
  ListingJoin join(std::move(disk), std::move(directory));
  entries.reserve(listed.size() + join.DiskFiles());
  for (ListingEntry& line : listed) entries.push_back(join.Listed(std::move(line)));
  for (AreaEntry entry; join.NextUnlisted(entry);) entries.push_back(std::move(entry));
  return entries;
}

std::string AreaEntry::Path() const {
  if (!place) return {};
  if (placeIsPath) return *place;
  return *place + "/" + text;
}

std::string_view AreaEntry::Folder() const {
  if (!place) return {};
  if (!placeIsPath) return *place;
  const std::string_view path = *place;
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view AreaEntry::DiskName() const {
  if (!place) return {};
  if (!placeIsPath) return text;
  const std::string_view path = *place;
  return path.substr(path.rfind('/') + 1);
}

void AreaEntry::Place(const std::shared_ptr<const std::string>& folder, std::string_view diskName) {
  // Only a file whose name on disk differs from the listed one holds a path of its own.
  if (diskName != text) return SetPath(*folder + "/" + std::string(diskName));
  placeIsPath = false;
  place = folder;
}

void AreaEntry::SetPath(std::string path) {
  placeIsPath = true;
  place = path.empty() ? nullptr : std::make_shared<const std::string>(std::move(path));
}

void KnowFacts(AreaEntry& entry) {
  if (entry.header || entry.Offline() || entry.factsKnown) return;
  if (!ReadFileFacts(entry.Path(), entry.size, entry.modified)) entry.place.reset();
  entry.factsKnown = true;
}

FactsReader::~FactsReader() {
  if (handle_ != -1) close(handle_);
}

void FactsReader::Know(AreaEntry& entry) {
  if (entry.header || entry.Offline() || entry.factsKnown) return;
  const std::string_view directory = entry.Folder();
  if (directory.empty()) return KnowFacts(entry);
  if (directory != directory_) {
    if (handle_ != -1) close(handle_);
    directory_ = directory;
    handle_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (handle_ == -1) return KnowFacts(entry);
  // Followed as stat() follows the full path: the same file, looked up from its directory.
  const std::string name(entry.DiskName());
  struct stat status = {};
  if (fstatat(handle_, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode)) {
    entry.size = static_cast<std::uint64_t>(status.st_size);
    entry.modified = static_cast<std::int64_t>(status.st_mtime);
  } else {
    entry.place.reset();
  }
  entry.factsKnown = true;
}

bool LoadAreaFiles(const std::string& directory, const std::string& listingPath,
                   std::vector<AreaEntry>& entries, std::string& error, FileFacts facts) {
  entries.clear();
  AreaReader reader;
  if (!reader.Open(directory, listingPath, error, facts)) return false;
  entries.reserve(reader.MostRows());
  for (AreaEntry entry; reader.Next(entry);) entries.push_back(std::move(entry));
  return true;
}

}  // namespace quibe::terminal
