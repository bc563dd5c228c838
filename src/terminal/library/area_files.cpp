#include "terminal/library/area_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

// At most LongestListingFile bytes of the file; empty when it cannot be read or is no
// regular file.
std::string ReadListingBytes(const std::string& path) {
  std::string bytes;
  // Not blocking on a FIFO or a device named as the listing: only a regular file is read.
  const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (handle == -1) return bytes;
  struct stat status = {};
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(handle);
    return bytes;
  }
  char block[65536];
  while (bytes.size() < LongestListingFile) {
    const std::size_t want = std::min(sizeof block, LongestListingFile - bytes.size());
    const ssize_t got = read(handle, block, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  close(handle);
  return bytes;
}

}  // namespace

namespace {

// Names compared and hashed as the board's files take them: A to Z alike in either case.
struct CaseBlindHash {
  std::size_t operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) {
      hash ^= static_cast<unsigned char>(common::LowerAscii(c));
      hash *= 1099511628211ull;
    }
    return hash;
  }
};
struct CaseBlindEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    return common::SameIgnoringCase(a, b);
  }
};

}  // namespace

std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk) {
  // Names alike but for case are rare: one case-blind map finds a listed name, and only the
  // names that share their case-blind form with another go into the exact map as well. The
  // maps look into the disk's names, which stay where they are until the end; the disk comes
  // in the directory's order, so of names alike the first in name order is kept.
  std::unordered_map<std::string_view, std::size_t, CaseBlindHash, CaseBlindEqual> folded;
  std::unordered_map<std::string_view, std::size_t> exact;
  folded.reserve(disk.size());
  for (std::size_t i = 0; i < disk.size(); ++i) {
    const auto [alike, added] = folded.try_emplace(disk[i].name, i);
    if (added) continue;
    exact.emplace(disk[alike->second].name, alike->second);
    exact.emplace(disk[i].name, i);
    if (disk[i].name < disk[alike->second].name) alike->second = i;
  }
  constexpr std::size_t NotShown = static_cast<std::size_t>(-1);
  std::vector<std::size_t> shownAt(disk.size(), NotShown);  // the first entry that lists it
  std::vector<AreaEntry> entries;
  entries.reserve(listed.size() + disk.size());
  for (ListingEntry& line : listed) {
    AreaEntry entry;
    entry.header = line.kind == ListingEntry::Kind::Header;
    entry.text = std::move(line.text);
    entry.description = std::move(line.description);
    if (const auto alike = entry.header ? folded.end() : folded.find(entry.text);
        alike != folded.end()) {
      std::size_t index = alike->second;
      if (!exact.empty() && disk[index].name != entry.text) {
        if (const auto same = exact.find(entry.text); same != exact.end()) index = same->second;
      }
      DiskFile& file = disk[index];
      if (shownAt[index] == NotShown) {
        entry.path = std::move(file.path);
        shownAt[index] = entries.size();
      } else {
        entry.path = entries[shownAt[index]].path;  // a second line lists the same file
      }
      entry.size = file.size;
      entry.modified = file.modified;
      entry.factsKnown = file.factsKnown;
    }
    entries.push_back(std::move(entry));
  }
  std::vector<std::size_t> unlisted;
  for (std::size_t i = 0; i < disk.size(); ++i) {
    if (shownAt[i] == NotShown) unlisted.push_back(i);
  }
  std::sort(unlisted.begin(), unlisted.end(),
            [&disk](std::size_t a, std::size_t b) { return disk[a].name < disk[b].name; });
  for (const std::size_t i : unlisted) {
    DiskFile& file = disk[i];
    entries.push_back({false,
                       std::move(file.name),
                       {},
                       std::move(file.path),
                       file.size,
                       file.modified,
                       file.factsKnown,
                       {}});
  }
  return entries;
}

void KnowFacts(AreaEntry& entry) {
  if (entry.header || entry.path.empty() || entry.factsKnown) return;
  if (!ReadFileFacts(entry.path, entry.size, entry.modified)) entry.path.clear();
  entry.factsKnown = true;
}

bool LoadAreaFiles(const std::string& directory, const std::string& listingPath,
                   std::vector<AreaEntry>& entries, std::string& error, FileFacts facts) {
  std::vector<DiskFile> disk;
  if (!ReadAreaDirectory(directory, listingPath, disk, error, facts)) return false;
  // The listing's bytes go before the join, which holds the rows twice for a moment.
  std::vector<ListingEntry> listed = ReadListing(ReadListingBytes(listingPath));
  entries = JoinListing(std::move(listed), std::move(disk));
  const std::map<std::string, Uploader> uploaders = ReadUploaderRecords(listingPath);
  if (uploaders.empty()) return true;
  for (AreaEntry& entry : entries) {
    if (entry.header) continue;
    const auto found = uploaders.find(common::LowerAscii(entry.text));
    if (found != uploaders.end()) entry.uploader = found->second;
  }
  return true;
}

}  // namespace quibe::terminal
