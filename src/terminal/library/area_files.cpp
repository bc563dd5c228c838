/*
 * Builds an area's rows from its listing and its disk files, and answers where each row's file
 * lies. Rows share one constant FilePlace, and one that needs a path of its own gets a new one
 * with the same uploaders. Sizes and dates are filled in later, by KnowFacts for a single row or
 * by FactsReader for many.
 */
#include "terminal/library/area_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "common/ascii_text.h"
#include "terminal/library/area_reader.h"

namespace quibe::terminal {

std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk,
                                   std::string directory) {
  std::vector<AreaEntry> entries;
  ListingJoin join(std::move(disk), std::move(directory));
  entries.reserve(listed.size() + join.DiskFiles());
  // Every listed line is joined before the first NextUnlisted, since only then is it settled which
  // disk files the listing lacks.
  for (ListingEntry& line : listed) entries.push_back(join.Listed(std::move(line)));
  for (AreaEntry entry; join.NextUnlisted(entry);) entries.push_back(std::move(entry));
  return entries;
}

// Offline() is false for a header, which may have no place, so both tests are needed before place
// is used.
std::string AreaEntry::Path() const {
  if (Offline() || header) return {};
  if (place->isPath) return place->where;
  return place->where + "/" + text;
}

// The view points into place, so it ends when the row's place is replaced. A path "/files/a/X.ZIP"
// gives "/files/a".
std::string_view AreaEntry::Folder() const {
  if (Offline() || header) return {};
  const std::string_view where = place->where;
  if (!place->isPath) return where;
  const std::size_t slash = where.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : where.substr(0, slash);
}

std::string_view AreaEntry::DiskName() const {
  if (Offline() || header) return {};
  if (!place->isPath) return text;
  const std::string_view where = place->where;
  return where.substr(where.rfind('/') + 1);
}

// Looked up by the listed name, not the one on disk, and also for an offline row whose place still
// has uploaders.
const Uploader* AreaEntry::UploadedBy() const {
  if (header || !place || !place->uploaders) return nullptr;
  const auto found = place->uploaders->find(common::LowerAscii(text));
  return found == place->uploaders->end() ? nullptr : &found->second;
}

void AreaEntry::Place(const std::shared_ptr<const FilePlace>& area, std::string_view diskName) {
  place = area;
  // Only a file whose name on disk differs from the listed one holds a place of its own.
  if (diskName != text) SetPath(area->where + "/" + std::string(diskName));
}

void AreaEntry::SetPath(std::string path) {
  std::shared_ptr<const AreaUploaders> uploaders = place ? place->uploaders : nullptr;
  if (path.empty() && !uploaders) {
    place.reset();
    return;
  }
  // A new place, as other rows may share the old one. With an empty path it holds only the
  // uploaders, and Offline() reads it as not on disk.
  place = std::make_shared<const FilePlace>(FilePlace{std::move(path), true, std::move(uploaders)});
}

void KnowFacts(AreaEntry& entry) {
  if (entry.header || entry.Offline() || entry.factsKnown) return;
  if (!ReadFileFacts(entry.Path(), entry.size, entry.modified)) entry.SetPath({});
  // Set after a failed look-up too, so the file is not looked for again.
  entry.factsKnown = true;
}

FactsReader::~FactsReader() {
  if (handle_ != -1) close(handle_);
}

void FactsReader::Know(AreaEntry& entry) {
  if (entry.header || entry.Offline() || entry.factsKnown) return;
  const std::string_view directory = entry.Folder();
  if (directory.empty()) return KnowFacts(entry);
  // Both names passed may be views into the row's place, so SetPath comes only after the look-up
  // is done with them.
  if (!Look(directory, entry.DiskName(), entry.size, entry.modified)) entry.SetPath({});
  entry.factsKnown = true;
}

bool FactsReader::Look(std::string_view folder, std::string_view name, std::uint64_t& size,
                       std::int64_t& modified) {
  // At most one directory is open at a time, so rows sorted by folder cost the fewest opens.
  if (folder != directory_) {
    if (handle_ != -1) close(handle_);
    directory_ = folder;
    handle_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  const std::string file(name);
  // A directory that may be searched but not read cannot be opened this way, yet its files can
  // still be looked up by full path.
  if (handle_ == -1) return ReadFileFacts(directory_ + "/" + file, size, modified);
  // Followed as stat() follows the full path: the same file, looked up from its directory.
  struct stat status = {};
  if (fstatat(handle_, file.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode)) return false;
  size = static_cast<std::uint64_t>(status.st_size);
  modified = static_cast<std::int64_t>(status.st_mtime);
  return true;
}

}  // namespace quibe::terminal
