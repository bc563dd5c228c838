#include "terminal/session/upload_duplicates.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "common/ascii_text.h"
#include "terminal/transfers/dupe_index.h"
#include "terminal/transfers/file_hash.h"
#include "terminal/transfers/locked_listing.h"

namespace quibe::terminal {

namespace {

// The whole index as it is now, read without its lock: a look before the caller describes
// the file, asked again under the lock.
std::string ReadIndex(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return bytes;
  char block[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, block, sizeof block, at);
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  close(fd);
  return bytes;
}

}  // namespace

UploadDuplicates::UploadDuplicates(const LibraryAreas& areas, Host& host,
                                   const TransferSettings& settings, const StagingFolder& staging)
    : areas_(areas), host_(host), settings_(settings), staging_(staging) {}

std::string UploadDuplicates::AreaNamed(const std::string& directory) const {
  // An area the caller may not see is not named to him.
  for (const LibraryArea* area : areas_.AllVisible(host_)) {
    if (area->setUp && area->directory == directory) {
      return "area " + std::to_string(area->number) + " (" + area->name + ")";
    }
  }
  return "another area";
}

std::string UploadDuplicates::Sha256Of(const StagedFile& file) {
  const auto known = hashes_.find(file.name);
  if (known != hashes_.end()) return known->second;
  const int fd = openat(staging_.Descriptor(), file.name.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const std::string sha = fd == -1 ? "" : Sha256OfFile(fd);
  if (fd != -1) close(fd);
  hashes_[file.name] = sha;
  return sha;
}

std::string UploadDuplicates::NameRefusal(const std::string& name) const {
  for (const LibraryArea* area : areas_.All()) {
    if (area->setUp && AreaHasName(UploadTarget{area->directory, area->listing}, name)) {
      return "refused: " + AreaNamed(area->directory) + " has a file of that name";
    }
  }
  return "";
}

std::string UploadDuplicates::ContentRefusal(std::string_view index, const StagedFile& file) {
  const std::string sha = Sha256Of(file);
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

std::string UploadDuplicates::CurrentIndex(const ListingWait& wait) {
  const std::string path = DupeIndexPath(settings_.systemDirectory);
  std::string bytes = ReadIndex(path);
  if (IndexBuilt(bytes)) return bytes;
  std::string error;
  LockedListing index(path, wait, error);
  if (index.state() != LockedListing::State::Locked) return bytes;
  if (IndexBuilt(index.Bytes())) return index.Bytes();  // another node built it meanwhile
  const std::string built = BuiltIndex();
  index.Insert(0, built, error);
  return built;
}

std::string UploadDuplicates::Refusal(const StagedFile& file, const ListingWait& wait) {
  const DupeCheck check = settings_.rules.dupes;
  std::string refusal = ChecksNames(check) ? NameRefusal(file.name) : "";
  if (refusal.empty() && ChecksContent(check)) refusal = ContentRefusal(CurrentIndex(wait), file);
  return refusal;
}

std::optional<PlaceResult> UploadDuplicates::PlaceUnique(const LibraryArea& area,
                                                         const StagedFile& file,
                                                         const ListingWait& wait,
                                                         const std::function<PlaceResult()>& place,
                                                         std::string& refusal, std::string& error) {
  const DupeCheck check = settings_.rules.dupes;
  if (check == DupeCheck::Off) return place();
  LockedListing index(DupeIndexPath(settings_.systemDirectory), wait, error);
  if (index.state() == LockedListing::State::Busy) {
    refusal = IndexBusyNote;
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
      added = IndexLine({file.size, Sha256Of(file), area.directory, file.name});
    }
  }
  // One write: the index built now goes before what was there (nothing of a built index);
  // a placed file's line goes at the end, after a line end when the last line lacks one.
  std::string writeError;
  if (!built.empty()) {
    index.Insert(0, built + added, writeError);
  } else if (!added.empty()) {
    if (!bytes.empty() && bytes.back() != '\n') added.insert(0, "\n");
    index.Insert(bytes.size(), added, writeError);
  }
  if (!writeError.empty() && error.empty()) error = "index: " + writeError;
  return result;
}

}  // namespace quibe::terminal
