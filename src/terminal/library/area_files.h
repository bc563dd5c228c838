#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/area_directory.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/packed_lines.h"
#include "terminal/library/uploader_records.h"

namespace quibe::terminal {

// The uploaders of an area's files, by the file's name in lower case.
using AreaUploaders = std::map<std::string, Uploader>;

// Where a file lies and who uploaded its area's files: one shared by the rows of an area
// that lie in its folder, one of its own for a file whose name on disk is another.
struct FilePlace {
  std::string where;  // the folder (no "/" at its end), or a whole path; empty: not on disk
  bool isPath = false;
  std::shared_ptr<const AreaUploaders> uploaders;  // none when the area has no record
};

// One row of an area: a header of the listing, or a file, whole, as the screens show it and
// a search keeps the few it finds. Where it lies and who uploaded it are shared by the rows
// of an area, and the path is made from the folder when asked for. A list holds its rows
// smaller (list_rows.h) and makes one of these for a row it shows.
struct AreaEntry {
  std::string text;  // the header line, or the file's name (as listed; as on disk if unlisted)
  PackedLines description;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970, UTC
  // Where the file lies: its folder (its name on disk is text) or its whole path; none, or
  // an empty one, for a header and a file not on disk.
  std::shared_ptr<const FilePlace> place;
  bool header = false;
  bool factsKnown = false;  // size and modified are read; see KnowFacts

  bool Offline() const { return !header && (!place || place->where.empty()); }
  // The file on disk; empty for a header and for a file not on disk.
  std::string Path() const;
  // The folder it lies in (no "/" at its end) and its name on disk; empty when offline.
  std::string_view Folder() const;
  std::string_view DiskName() const;
  // Who uploaded it and when, when Quibe placed it; none for a header. It lives as the row.
  const Uploader* UploadedBy() const;
  // Puts it in area's folder under the name it has on disk.
  void Place(const std::shared_ptr<const FilePlace>& area, std::string_view diskName);
  // Puts it at a whole path; an empty one makes it offline. Who uploaded it stays known.
  void SetPath(std::string path);
};

// Reads the size and date of a file on disk when they are not known yet; a file that has
// gone meanwhile becomes offline.
void KnowFacts(AreaEntry& entry);

// Reads the sizes and dates of many rows as KnowFacts does, each file looked up in its
// directory, which stays open from one row to the next of the same directory: far cheaper
// than a look-up of each full path.
class FactsReader {
 public:
  FactsReader() = default;
  ~FactsReader();
  FactsReader(const FactsReader&) = delete;
  FactsReader& operator=(const FactsReader&) = delete;

  void Know(AreaEntry& entry);
  // The size and date of the file name in folder; false when it is no file there now.
  bool Look(std::string_view folder, std::string_view name, std::uint64_t& size,
            std::int64_t& modified);

 private:
  std::string directory_;  // the one open
  int handle_ = -1;
};

// The listing and the disk together, in the listing's order: a listed file is matched to the
// disk without regard to the case of A to Z (the exact name first), a listed file missing
// on disk is offline, and the files on disk that the listing lacks follow at the end, in
// name order, without a description. The disk's files may come in any order: of names alike
// but for case, the first in name order is taken.
// The files lie in directory.
std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk,
                                   std::string directory);

// The most of a listing file that is read; the rest is not looked at.
inline constexpr std::size_t LongestListingFile = 16u << 20;

}  // namespace quibe::terminal
