/*
 * Builds the board's file areas from two files in the system directory and answers which of them a
 * caller may see. Read first turns the area records into a vector in file order, then lays the
 * paths and upload flag of the library file over the areas it numbers. The lookups work on that
 * vector alone, those for a caller through one access check. The pointers they give point into the
 * vector, so they hold only while it does.
 */
#include "terminal/session/library_areas.h"

#include "board/area_library.h"
#include "board/record_codec.h"
#include "board/record_layout.h"
#include "catalogue/access.h"
#include "common/case_blind_names.h"
#include "common/whole_files.h"

namespace quibe::terminal {

namespace {

// FILECFG.PRO of the most areas is 32767 records of 266 bytes.
constexpr std::size_t LongestAreaFile = 32767u * 266u + 266u;
constexpr std::size_t LongestLibraryFile = 4u << 20;

// An absolute path stands as it is; "files" under "/bbs" gives "/bbs/files", and under an empty
// directory "./files".
std::string Joined(const std::string& directory, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return (directory.empty() ? std::string(".") : directory) + "/" + path;
}

std::string FileIn(const std::string& directory, const std::string& name) {
  // Without a match the name is kept as given, so the read and its message still have a path.
  return Joined(directory, common::FindIgnoringCase(directory, name).value_or(name));
}

}  // namespace

LibraryAreas LibraryAreas::Read(const std::string& systemDirectory, std::string& problem) {
  LibraryAreas read;
  std::string bytes;
  if (common::ReadWholeFile(FileIn(systemDirectory, board::AreaFileName), bytes, LongestAreaFile) !=
      common::ReadFailure::None) {
    return read;  // the module has already said nothing: there is no area to show
  }
  std::size_t tail = 0;
  for (const board::AreaFields& fields : board::DecodeAreaFile(bytes, tail)) {
    LibraryArea area;
    // The number is the record's place in the file, so empty slots are stored too; skipping one
    // would renumber every area after it.
    area.number = static_cast<int>(read.areas_.size()) + 1;
    area.name = fields.name;
    area.level = fields.level;
    area.requiredFlags = fields.requiredFlags;
    area.forbiddenFlags = fields.forbiddenFlags;
    read.areas_.push_back(std::move(area));
  }
  const std::string libraryPath = FileIn(systemDirectory, board::LibraryFileName);
  board::AreaLibraries libraries;
  switch (common::ReadWholeFile(libraryPath, bytes, LongestLibraryFile)) {
    case common::ReadFailure::None:
      if (!board::ParseLibraryFile(bytes, libraries, problem)) {
        // Returning here leaves every area not set up, since nothing has been copied from
        // libraries yet.
        problem = libraryPath + ":" + problem;
        return read;
      }
      break;
    case common::ReadFailure::Open:
      return read;  // a board without files on disk
    case common::ReadFailure::Read:
    case common::ReadFailure::TooLong:
      problem = libraryPath + ": cannot be read";
      return read;
  }
  for (const auto& [number, library] : libraries) {
    // With three areas, 3 reaches index 2 and 4 is skipped; 0 would index before the first.
    if (number < 1 || static_cast<std::size_t>(number) > read.areas_.size()) continue;
    LibraryArea& area = read.areas_[static_cast<std::size_t>(number) - 1];
    area.setUp = true;
    area.directory = Joined(systemDirectory, library.files);
    // Needs area.directory from the line above, against which a relative listing is looked up.
    area.listing = library.listing.empty()          ? FileIn(area.directory, "FILES.BBS")
                   : library.listing.front() == '/' ? library.listing
                                                    : FileIn(area.directory, library.listing);
    area.uploads = library.uploads;
  }
  return read;
}

bool LibraryAreas::MaySee(const LibraryArea& area, Host& host) const {
  // The name is tested first, so the host is never asked about an empty slot.
  return !area.name.empty() && HasAccess(host, area.level, area.requiredFlags, area.forbiddenFlags);
}

const LibraryArea* LibraryAreas::Visible(int number, Host& host) const {
  if (number < 1 || static_cast<std::size_t>(number) > areas_.size()) return nullptr;
  const LibraryArea& area = areas_[static_cast<std::size_t>(number) - 1];
  return MaySee(area, host) ? &area : nullptr;
}

std::vector<const LibraryArea*> LibraryAreas::All() const {
  std::vector<const LibraryArea*> all;
  for (const LibraryArea& area : areas_) {
    if (!area.name.empty()) all.push_back(&area);
  }
  return all;
}

std::vector<const LibraryArea*> LibraryAreas::AllVisible(Host& host) const {
  std::vector<const LibraryArea*> visible;
  for (const LibraryArea& area : areas_) {
    if (MaySee(area, host)) visible.push_back(&area);
  }
  return visible;
}

}  // namespace quibe::terminal
