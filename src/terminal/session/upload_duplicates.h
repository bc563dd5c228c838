#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/host.h"
#include "terminal/session/file_transfers.h"
#include "terminal/session/library_areas.h"
#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/upload_staging.h"

namespace quibe::terminal {

// Refuses an upload that the board has already (DupeCheck): a file of the same name in any
// area, in any case, on disk or listed; a file of the same size and SHA-256 in any area, by
// the board's index (dupe_index.h). Asked once before the caller describes the file, and
// again while the index is locked around its placing, so that two nodes uploading the same
// file at once place it once.
// What a file is when the index stays locked elsewhere past the wait.
inline constexpr const char* IndexBusyNote =
    "not kept: the board's file index is in use, try later";
// What a file is when the index is longer than it is ever read (LongestDupeIndex).
inline constexpr const char* IndexDamagedNote = "not kept: the board's file index is damaged";

class UploadDuplicates {
 public:
  UploadDuplicates(const LibraryAreas& areas, Host& host, const TransferSettings& settings,
                   const StagingFolder& staging);

  // Why the staged file is a duplicate ("refused: ..."), or empty. The index is built first
  // when it has not been (under its lock, waiting as wait says); one that cannot be is
  // logged by the placing, which needs it again. IndexDamagedNote, with error set, when the
  // index is too long to be read.
  std::string Refusal(const StagedFile& file, const ListingWait& wait, std::string& error);

  // Runs place while the index is locked (waiting as wait says) and the file is still no
  // duplicate, then adds the placed file to the index (building the index first when it has
  // not been). Nothing with refusal set when it is a duplicate now, IndexBusyNote when the
  // index stayed locked elsewhere past the wait, or IndexDamagedNote (error set) when it is
  // too long to be read; Failed (error set) when it could not be opened, locked or read.
  std::optional<PlaceResult> PlaceUnique(const LibraryArea& area, const StagedFile& file,
                                         const ListingWait& wait,
                                         const std::function<PlaceResult()>& place,
                                         std::string& refusal, std::string& error);

 private:
  std::string NameRefusal(const std::string& name) const;
  std::string ContentRefusal(std::string_view index, const StagedFile& file);
  std::string AreaNamed(const std::string& directory) const;
  std::string Sha256Of(const StagedFile& file);
  // The index of every area's files, as BuildDupeIndex makes it.
  std::string BuiltIndex() const;
  // The index as it is now, built first when it has not been; none, with error set, when it
  // is too long to be read.
  std::optional<std::string> CurrentIndex(const ListingWait& wait, std::string& error);

  const LibraryAreas& areas_;
  Host& host_;
  const TransferSettings& settings_;
  const StagingFolder& staging_;
  std::map<std::string, std::string> hashes_;  // of the staged files, by name
};

}  // namespace quibe::terminal
