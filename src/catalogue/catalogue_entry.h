#pragma once

#include <cstdint>

namespace quibe {

// Bits of CatalogueEntry::flags; all others stay 0.
inline constexpr std::uint16_t AllGroups = 0x0002;   // passes every group filter
inline constexpr std::uint16_t MarkF = 0x0004;       // the row's first mark is "F"
inline constexpr std::uint16_t CdRom = 0x0008;       // the medium word is "CDR", not "HDD"
inline constexpr std::uint16_t MarkN = 0x0010;       // the second mark is "N", not "T"
inline constexpr std::uint16_t GroupEntry = 0x0020;  // a file group; its row has no marks
inline constexpr std::uint16_t Tagged = 0x0040;      // tagged by the caller

inline constexpr unsigned RowTextSize = 90;  // at most 89 characters and the terminator

// One row of the group list or the area list.
struct CatalogueEntry {
  std::uint16_t number;  // record number in its host file, from 1
  std::uint16_t flags;
  char text[RowTextSize];    // the ready-made row text with its colour bytes
  std::uint8_t groups[4];    // an area's groups, 0 for none; all 0 for a group
};

// The list kinds, as the navigator and the frame tell them apart.
inline constexpr std::int16_t GroupList = 0;
inline constexpr std::int16_t AreaList = 1;

}  // namespace quibe
