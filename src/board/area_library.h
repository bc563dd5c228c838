#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quibe::board {

// Where a file area's files lie on disk, for the host's own file functions. FGROUPS.PB and
// FILECFG.PRO have no room for it, so it lives in a file of its own beside them.
struct AreaLibrary {
  std::string files;    // the area's directory: absolute, or relative to the system directory
  std::string listing;  // the description listing; empty: FILES.BBS in the area's directory
  bool uploads = false;
};

// The set-up areas of a board, by area number.
using AreaLibraries = std::map<int, AreaLibrary>;

// The host file's name in the system directory.
inline constexpr const char* LibraryFileName = "QUIBELIB.INI";

// The host file: a remark, then for each set-up area
//   [area N]
//   files = DIR
//   listing = FILE      (only when one was given)
//   uploads = yes|no
std::string LibraryFileBytes(const AreaLibraries& libraries);

// Reads the host file back; false with "LINE: message" in error on a line it cannot read.
bool ParseLibraryFile(std::string_view text, AreaLibraries& libraries, std::string& error);

// A value for files or listing: not empty, no control bytes (a path a line can hold).
bool CheckLibraryPath(std::string_view value, std::string& error);

}  // namespace quibe::board
