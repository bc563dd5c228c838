#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "terminal/library/area_directory.h"
#include "terminal/library/area_files.h"
#include "terminal/library/disk_names.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/uploader_records.h"

namespace quibe::terminal {

// The listing's lines joined to the disk one at a time, as JoinListing joins them: each
// listed line as it comes, then the files the listing lacks.
class ListingJoin {
 public:
  // A file's path is directory, "/" and its name; or the path disk gives, when directory is
  // empty.
  ListingJoin(std::vector<DiskFile> disk, std::string directory);
  ListingJoin(const ListingJoin&) = delete;
  ListingJoin& operator=(const ListingJoin&) = delete;

  std::size_t DiskFiles() const { return disk_.size(); }
  // The row of one listing line, in the listing's order.
  AreaEntry Listed(ListingEntry&& line);
  // After the last listed line: the next file on disk that no line listed, in name order;
  // false when there is none left.
  bool NextUnlisted(AreaEntry& entry);

 private:
  std::string PathOf(const DiskFile& file) const;

  std::vector<DiskFile> disk_;
  std::string directory_;
  DiskNames names_;
  std::vector<bool> shown_;
  std::optional<std::vector<std::size_t>> unlisted_;  // sorted when first asked for
  std::size_t nextUnlisted_ = 0;
};

// An area's rows as LoadAreaFiles reads them, one at a time: the directory, the listing's
// bytes and its uploader record are read when it opens, and each row is joined only when it
// is asked for. A list shows its first page before the rest is joined, and a search keeps
// only the rows it finds.
class AreaReader {
 public:
  AreaReader() = default;
  AreaReader(const AreaReader&) = delete;
  AreaReader& operator=(const AreaReader&) = delete;

  // False with error set when the directory cannot be read.
  bool Open(const std::string& directory, const std::string& listingPath, std::string& error,
            FileFacts facts = FileFacts::WhenShown);
  // At most this many rows in all (one a listing line, and one a file on disk).
  std::size_t MostRows() const;
  // The next row; false after the last.
  bool Next(AreaEntry& entry);

 private:
  std::optional<ListingJoin> join_;
  std::string bytes_;  // the listing's, which listing_ reads
  std::optional<ListingReader> listing_;
  std::map<std::string, Uploader> uploaders_;
};

}  // namespace quibe::terminal
