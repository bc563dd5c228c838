#pragma once

#include <cstddef>

// The board's two record files, as the module reads them and the board library writes and
// decodes them: one layout for both. Standard library only and nothing else of the module,
// so that the board library may include it.
namespace quibe {

// FGROUPS.PB: a plain run of 100-byte records, no header, numbers little-endian. Record n
// (from 1) starts at byte 100 * (n - 1). Bytes not named here are the host's.
namespace group_layout {
inline constexpr const char* FileName = "FGROUPS.PB";
inline constexpr std::size_t RecordSize = 100;
inline constexpr std::size_t NameAt = 0x00;
inline constexpr std::size_t NameSize = 80;            // zero-terminated unless the name fills it
inline constexpr std::size_t LevelAt = 0x50;           // 16-bit
inline constexpr std::size_t RequiredFlagsAt = 0x52;   // 32-bit
inline constexpr std::size_t ForbiddenFlagsAt = 0x56;  // 32-bit
}  // namespace group_layout

// FILECFG.PRO: a plain run of 266-byte records, laid out like FGROUPS.PB.
namespace area_layout {
inline constexpr const char* FileName = "FILECFG.PRO";
inline constexpr std::size_t RecordSize = 266;
inline constexpr std::size_t NameAt = 0x000;
inline constexpr std::size_t NameSize = 0xF0;
inline constexpr std::size_t LevelAt = 0x0F0;          // 16-bit
inline constexpr std::size_t RequiredFlagsAt = 0x0F2;  // 32-bit
inline constexpr std::size_t CdRomAt = 0x0F6;
inline constexpr std::size_t MarkNAt = 0x0FB;
inline constexpr std::size_t MarkFAt = 0x0FC;
inline constexpr std::size_t GroupsAt = 0x0FD;  // four group numbers, a byte each
inline constexpr std::size_t GroupCount = 4;
inline constexpr std::size_t AllGroupsAt = 0x101;
inline constexpr std::size_t ForbiddenFlagsAt = 0x103;  // 32-bit, at an odd offset
}  // namespace area_layout

// Record numbers are 16-bit signed: records after this one cannot be numbered and are not
// read.
inline constexpr int LastRecordNumber = 32767;

}  // namespace quibe
