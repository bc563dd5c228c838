/*
 * Decides whether an uploaded file repeats one the library already has, by name, by content or
 * both, as the settings ask. Refusal gives an early answer, and PlaceUnique repeats the checks
 * under the index lock, places the file and records it. Both use NameRefusal, which looks through
 * the areas, and ContentRefusal, which looks up size and SHA-256 in an index. The index is a file
 * that several nodes share, built when first needed, while the hashes of staged files are kept in
 * memory.
 */
#include "terminal/session/upload_duplicates.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "common/ascii_text.h"
#include "common/whole_files.h"
#include "terminal/transfers/dupe_index.h"
#include "terminal/transfers/file_hash.h"
#include "terminal/transfers/locked_listing.h"

namespace quibe::terminal {

UploadDuplicates::UploadDuplicates(const LibraryAreas& areas, Host& host,
                                   const TransferSettings& settings, const StagingFolder& staging)
    : areas_(areas), host_(host), settings_(settings), staging_(staging) {}

// The directory must be spelled as the area's setting has it, for the comparison is exact. A
// hidden area and an unknown directory give the same answer.
std::string UploadDuplicates::AreaNamed(const std::string& directory) const {
  // An area the caller may not see is not named to him.
  for (const LibraryArea* area : areas_.AllVisible(host_)) {
    if (area->setUp && area->directory == directory) {
      return "area " + std::to_string(area->number) + " (" + area->name + ")";
    }
  }
  return "another area";
}

// The hash is kept by file name, so a staged name must keep its content while this object is in
// use. A failure is kept too, as an empty string, and is not tried again.
std::string UploadDuplicates::Sha256Of(const StagedFile& file) {
  const auto known = hashes_.find(file.name);
  if (known != hashes_.end()) return known->second;
  // Opened relative to the staging folder's descriptor, without following a link and without
  // waiting on a FIFO.
  const int fd = openat(staging_.Descriptor(), file.name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const std::string sha = fd == -1 ? "" : Sha256OfFile(fd);
  if (fd != -1) close(fd);
  hashes_[file.name] = sha;
  return sha;
}

std::string UploadDuplicates::NameRefusal(const std::string& name) const {
  // This goes through all areas that are set up, hidden ones included; the first match decides,
  // and AreaNamed keeps a hidden one's name back.
  for (const LibraryArea* area : areas_.All()) {
    if (area->setUp && AreaHasName(UploadTarget{area->directory, area->listing}, name)) {
      return "refused: " + AreaNamed(area->directory) + " has a file of that name";
    }
  }
  return "";
}

std::string UploadDuplicates::ContentRefusal(std::string_view index, const StagedFile& file) {
  const std::string sha = Sha256Of(file);
  // A file without a hash cannot be compared, so it is refused rather than let through as unique.
  if (sha.empty()) return "refused: it cannot be read";
  const std::optional<IndexedFile> same = FindDuplicate(index, file.size, sha);
  if (!same) return "";
  return "refused: the same file as " + same->name + " in " + AreaNamed(same->directory);
}

std::string UploadDuplicates::BuiltIndex() const {
  std::vector<std::string> directories;
  for (const LibraryArea* each : areas_.All()) {
    if (each->setUp) directories.push_back(each->directory);
  }
  return BuildDupeIndex(directories);
}

// Gives nothing, with error set, only when the index is too long. Otherwise it returns the text to
// search, which may be an unbuilt index if the lock could not be had.
std::optional<std::string> UploadDuplicates::CurrentIndex(const ListingWait& wait,
                                                          std::string& error) {
  const std::string path = DupeIndexPath(settings_.systemDirectory);
  // A look without the lock first, before the caller describes the file; asked again under
  // the lock around its placing.
  std::string bytes;
  const common::ReadFailure read =
      common::ReadWholeFile(path, bytes, LongestDupeIndex, common::LinkAtName::Refused);
  if (read == common::ReadFailure::TooLong) {
    error = path + ": longer than " + std::to_string(LongestDupeIndex) + " bytes";
    return std::nullopt;
  }
  // After a failed read, a missing file included, the look goes on with empty text rather than
  // with anything the read left.
  if (read != common::ReadFailure::None) bytes.clear();
  if (IndexBuilt(bytes)) return bytes;
  std::string lockError;
  LockedListing index(path, wait, lockError, LongestDupeIndex);
  if (index.state() == LockedListing::State::TooLong) {
    error = lockError;
    return std::nullopt;
  }
  if (index.state() != LockedListing::State::Locked) return bytes;
  if (IndexBuilt(index.Bytes())) return index.Bytes();  // another node built it meanwhile
  const std::string built = BuiltIndex();
  // The new index is returned from memory, so this look can use it even if writing it fails.
  index.Insert(0, built, lockError);
  return built;
}

std::string UploadDuplicates::Refusal(const StagedFile& file, const ListingWait& wait,
                                      std::string& error) {
  const DupeCheck check = settings_.rules.dupes;
  // Names come first because they need no index; a refusal there saves reading or building one.
  std::string refusal = ChecksNames(check) ? NameRefusal(file.name) : "";
  if (!refusal.empty() || !ChecksContent(check)) return refusal;
  const std::optional<std::string> index = CurrentIndex(wait, error);
  return index ? ContentRefusal(*index, file) : IndexDamagedNote;
}

// An empty result means the file was not placed and refusal says why; otherwise the result is that
// of place, or Failed when the index could not be opened and locked.
std::optional<PlaceResult> UploadDuplicates::PlaceUnique(const LibraryArea& area,
                                                         const StagedFile& file,
                                                         const ListingWait& wait,
                                                         const std::function<PlaceResult()>& place,
                                                         std::string& refusal, std::string& error) {
  const DupeCheck check = settings_.rules.dupes;
  if (check == DupeCheck::Off) return place();
  // Taken even when only names are checked, so that two nodes cannot both find a name free and
  // then both place it.
  LockedListing index(DupeIndexPath(settings_.systemDirectory), wait, error, LongestDupeIndex);
  if (index.state() == LockedListing::State::Busy) {
    refusal = IndexBusyNote;
    return std::nullopt;
  }
  if (index.state() == LockedListing::State::TooLong) {
    refusal = IndexDamagedNote;
    return std::nullopt;
  }
  if (index.state() != LockedListing::State::Locked) return PlaceResult::Failed;
  const std::string& bytes = index.Bytes();
  // Built the first time it is needed, of every area's files, whoever may see them.
  const std::string built = ChecksContent(check) && !IndexBuilt(bytes) ? BuiltIndex() : "";
  refusal = ChecksNames(check) ? NameRefusal(file.name) : "";
  if (refusal.empty() && ChecksContent(check)) {
    refusal = ContentRefusal(built.empty() ? std::string_view(bytes) : built, file);
  }
  std::optional<PlaceResult> result;
  std::string added;
  if (refusal.empty()) {
    result = place();
    if (*result == PlaceResult::Placed && ChecksContent(check)) {
      // ContentRefusal has already hashed this file, so the hash comes from memory and the staged
      // file need not be there after place has run.
      added = IndexLine({file.size, Sha256Of(file), area.directory, file.name});
    }
  }
  // One write: the index built now goes before what was there (nothing of a built index);
  // a placed file's line goes at the end, after a line end when the last line lacks one.
  std::string writeError;
  // A freshly built index is saved even when the upload was refused, sparing the next check the
  // work.
  if (!built.empty()) {
    index.Insert(0, built + added, writeError);
  } else if (!added.empty()) {
    // If the index ends in "b" without a line end, the new line would run on from it; the added
    // line end keeps them apart.
    if (!bytes.empty() && bytes.back() != '\n') added.insert(0, "\n");
    index.Insert(bytes.size(), added, writeError);
  }
  // The file stays placed when only the index write failed, so the result is unchanged and the
  // trouble goes to error, unless that already holds one.
  if (!writeError.empty() && error.empty()) error = "index: " + writeError;
  return result;
}

}  // namespace quibe::terminal
