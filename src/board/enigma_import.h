#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/imported_board.h"

namespace quibe::board {

// Reads a file named in an "includes" list (relative to the configuration's folder); false
// when it cannot be read.
using IncludeReader = std::function<bool(const std::string& name, std::string& text)>;

// Builds the board from ENiGMA½'s config.hjson (configDirectory the folder it lies in): one
// group for all (ENiGMA½ has no file conferences), named by general.boardName, and each area
// of fileBase.areas in its order an area of it: its name, its area tag as its code, the path
// of its first storage tag as its files (relative ones under fileBase.areaStoragePrefix,
// which defaults to the file_base folder beside the configuration's folder), and its
// acs.read and acs.download both as its access (quibe lists the area and sends its files
// itself): none or GM[users] is every caller, GM[sysops] level 100 (what ENiGMA½'s drop files
// give its sysops); anything else cannot be expressed. Its acs.write opens it to uploads when
// it lets in whoever sees the area. The files of
// "includes" are read too, their fileBase members joined in. False with "FILE:LINE: message"
// when a file cannot be read as HJSON or holds no fileBase.areas.
// Where an imported area's files lie for ENiGMA: its tag and its first storage tag, whose
// folder is the area's directory.
struct EnigmaAreaPlace {
  int number = 0;
  std::string tag;
  std::string storageTag;
};

// What else the import found: ENiGMA's file base (file.sqlite3 in paths.db, by default the
// db folder beside the configuration's folder) and the areas with a directory.
struct EnigmaBoardFacts {
  std::string fileBase;
  std::vector<EnigmaAreaPlace> areas;
};

bool ImportEnigma(std::string_view configHjson, const std::string& configDirectory,
                  const IncludeReader& readInclude, BoardImport& board, std::string& error,
                  EnigmaBoardFacts* facts = nullptr);

// The level ENiGMA½ hands its sysops in a drop file (its users get 30).
inline constexpr std::uint16_t EnigmaSysopLevel = 100;

// One ACS of an area; "which" (read, download) names it in what is reported.
MappedAccess MapEnigmaAcs(std::string_view acs, std::string_view which = "read");

}  // namespace quibe::board
