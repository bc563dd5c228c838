#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/area_codes.h"
#include "board/area_library.h"

namespace quibe::board {

// The fields of one FGROUPS.PB record that the module reads. An empty name is an empty
// slot.
struct GroupFields {
  std::string name;
  std::uint16_t level = 0;
  std::uint32_t requiredFlags = 0;
  std::uint32_t forbiddenFlags = 0;
};

// The fields of one FILECFG.PRO record that the module reads. The mark bytes count as set
// when they are not 0; the description writes 1 for a set mark.
struct AreaFields {
  std::string name;
  std::uint16_t level = 0;
  std::uint32_t requiredFlags = 0;
  std::uint32_t forbiddenFlags = 0;
  std::uint8_t cdRom = 0;
  std::uint8_t markN = 0;
  std::uint8_t markF = 0;
  std::uint8_t allGroups = 0;
  std::array<std::uint8_t, 4> groups{};
};

// Both files of a board: groups[i] and areas[i] are the records numbered i + 1.
struct BoardRecords {
  std::vector<GroupFields> groups;
  std::vector<AreaFields> areas;
  AreaLibraries libraries;  // the host file beside them: areas whose files lie on disk
  AreaCodes codes;          // AREACODE.TXT beside them: the areas' codes in their BBS
};

// What a board directory holds, as read back for a dump.
struct LoadedBoard {
  BoardRecords records;
  std::size_t groupTailBytes = 0;  // bytes after the last whole record, not read
  std::size_t areaTailBytes = 0;
  std::string groupFile;  // the files' names as found in the directory
  std::string areaFile;
  std::string libraryError;  // the host file could not be read: why; it is then left out
};

}  // namespace quibe::board
