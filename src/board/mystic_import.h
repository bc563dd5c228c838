#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "board/imported_board.h"

namespace quibe::board {

// Mystic BBS 1.10's file-group and file-base records, as its published source lays them out
// (packed; strings are Pascal strings: a length byte, then that many of the characters).
namespace mystic_layout {
// groups_f.dat: RecGroup
inline constexpr std::size_t GroupRecordSize = 63;
inline constexpr std::size_t GroupNameAt = 0;  // String[30]
inline constexpr std::size_t GroupNameSize = 30;
inline constexpr std::size_t GroupAcsAt = 31;  // String[30]
inline constexpr std::size_t GroupAcsSize = 30;
inline constexpr std::size_t GroupHiddenAt = 62;  // Boolean
// fbases.dat: RecFileBase
inline constexpr std::size_t BaseRecordSize = 495;
inline constexpr std::size_t BaseNameAt = 2;  // String[40], after the Word Index
inline constexpr std::size_t BaseNameSize = 40;
inline constexpr std::size_t BaseListAcsAt = 187;  // String[30]
inline constexpr std::size_t BaseAcsSize = 30;
inline constexpr std::size_t BasePathAt = 373;  // String[80]
inline constexpr std::size_t BasePathSize = 80;
inline constexpr std::size_t BaseFlagsAt = 455;  // LongInt
inline constexpr std::uint32_t BaseSlowMedia = 0x02;
inline constexpr std::uint32_t BaseFreeFiles = 0x04;
}  // namespace mystic_layout

// Builds the board from Mystic's groups_f.dat and fbases.dat (their bytes): each file group
// a group by its number and name, its ACS as its access (a hidden group is made sysop-only);
// each file base an area by its number (which is also its code, the number Mystic's menu
// commands take), its name, its path as its files, slow media as CD-ROM and free files as
// the mark F, and its list ACS as its access and its groups (MapMysticAcs). Bytes after the
// last whole record are noted and left out.
void ImportMystic(std::string_view groupsFile, std::string_view basesFile, BoardImport& board);

}  // namespace quibe::board
