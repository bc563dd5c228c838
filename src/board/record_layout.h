#pragma once

#include <cstddef>

namespace quibe::board {

// FGROUPS.PB: a plain run of 100-byte records, no header, numbers little-endian. Record n
// (from 1) starts at byte 100 * (n - 1). Bytes not named here are the host's.
namespace group_layout {
inline constexpr std::size_t RecordSize = 100;
inline constexpr std::size_t NameAt = 0x00;
inline constexpr std::size_t NameSize = 80;
inline constexpr std::size_t LevelAt = 0x50;           // 16-bit
inline constexpr std::size_t RequiredFlagsAt = 0x52;   // 32-bit
inline constexpr std::size_t ForbiddenFlagsAt = 0x56;  // 32-bit
}  // namespace group_layout

// FILECFG.PRO: a plain run of 266-byte records, laid out like FGROUPS.PB.
namespace area_layout {
inline constexpr std::size_t RecordSize = 266;
inline constexpr std::size_t NameAt = 0x000;
inline constexpr std::size_t NameSize = 0xF0;
inline constexpr std::size_t LevelAt = 0x0F0;          // 16-bit
inline constexpr std::size_t RequiredFlagsAt = 0x0F2;  // 32-bit
inline constexpr std::size_t CdRomAt = 0x0F6;
inline constexpr std::size_t MarkNAt = 0x0FB;
inline constexpr std::size_t MarkFAt = 0x0FC;
inline constexpr std::size_t GroupsAt = 0x0FD;  // four group numbers, a byte each
inline constexpr std::size_t AllGroupsAt = 0x101;
inline constexpr std::size_t ForbiddenFlagsAt = 0x103;  // 32-bit, at an odd offset
}  // namespace area_layout

// Record numbers are 16-bit signed: the last record that can be numbered.
inline constexpr int LastRecordNumber = 32767;

// The longest names a description may give: one byte of each field stays for the
// terminator.
inline constexpr std::size_t LongestGroupName = group_layout::NameSize - 1;
inline constexpr std::size_t LongestAreaName = area_layout::NameSize - 1;

inline constexpr const char* GroupFileName = "FGROUPS.PB";
inline constexpr const char* AreaFileName = "FILECFG.PRO";

}  // namespace quibe::board
