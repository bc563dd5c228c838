#include "terminal/library/area_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "terminal/library/area_reader.h"

namespace quibe::terminal {

std::vector<AreaEntry> JoinListing(std::vector<ListingEntry> listed, std::vector<DiskFile> disk) {
  std::vector<AreaEntry> entries;
  ListingJoin join(std::move(disk), "");
  entries.reserve(listed.size() + join.DiskFiles());
  for (ListingEntry& line : listed) entries.push_back(join.Listed(std::move(line)));
  for (AreaEntry entry; join.NextUnlisted(entry);) entries.push_back(std::move(entry));
  return entries;
}

void KnowFacts(AreaEntry& entry) {
  if (entry.header || entry.path.empty() || entry.factsKnown) return;
  if (!ReadFileFacts(entry.path, entry.size, entry.modified)) entry.path.clear();
  entry.factsKnown = true;
}

FactsReader::~FactsReader() {
  if (handle_ != -1) close(handle_);
}

void FactsReader::Know(AreaEntry& entry) {
  if (entry.header || entry.path.empty() || entry.factsKnown) return;
  const std::size_t slash = entry.path.rfind('/');
  if (slash == std::string::npos || slash == 0) return KnowFacts(entry);
  const std::string_view directory = std::string_view(entry.path).substr(0, slash + 1);
  if (directory != directory_) {
    if (handle_ != -1) close(handle_);
    directory_ = directory;
    handle_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (handle_ == -1) return KnowFacts(entry);
  // Followed as stat() follows the full path: the same file, looked up from its directory.
  struct stat status = {};
  if (fstatat(handle_, entry.path.c_str() + slash + 1, &status, 0) == 0 &&
      S_ISREG(status.st_mode)) {
    entry.size = static_cast<std::uint64_t>(status.st_size);
    entry.modified = static_cast<std::int64_t>(status.st_mtime);
  } else {
    entry.path.clear();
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
