#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/library/area_directory.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/uploader_records.h"

namespace quibe::terminal {

// One row of an area's file list: a header of the listing, or a file.
struct AreaEntry {
  bool header = false;
  std::string text;  // the header line, or the file's name (as listed; as on disk if unlisted)
  std::vector<std::string> description;
  std::string path;  // the file on disk; empty for a header and for a file not on disk
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970, UTC
  bool factsKnown = false;    // size and modified are read; see KnowFacts
  Uploader uploader{};        // who uploaded it and when, when Quibe placed it; else empty

  bool Offline() const { return !header && path.empty(); }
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

 private:
  std::string directory_;  // the one open, "/" at its end
  int handle_ = -1;
};

// The listing and the disk together, in the listing's order: a listed file is matched to the
// disk without regard to the case of A to Z (the exact name first), a listed file missing
// on disk is offline, and the files on disk that the listing lacks follow at the end, in
// name order, without a description. The disk's files may come in any order: of names alike
// but for case, the first in name order is taken.
std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk);

// The most of a listing file that is read; the rest is not looked at.
inline constexpr std::size_t LongestListingFile = 16u << 20;

// Reads an area: the listing file (up to LongestListingFile; a missing one, or one that is
// no regular file, lists nothing) and the directory, each file joined to its uploader in the
// listing's uploader record (UploaderRecordPath); facts says when the files' sizes and dates
// are read (area_directory.h). False with error set when the directory cannot be read.
bool LoadAreaFiles(const std::string& directory, const std::string& listingPath,
                   std::vector<AreaEntry>& entries, std::string& error,
                   FileFacts facts = FileFacts::WhenShown);

}  // namespace quibe::terminal
