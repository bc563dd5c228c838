#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quibe::board {

// The BBS's own code of each file area, for boards built from a BBS's configuration: a text
// file beside FGROUPS.PB and FILECFG.PRO, one "N=CODE" line per area (N its number, CODE
// the BBS's code for it), ";" starting a remark. quibe-catalog import and build write it
// (from an area's "code" key); quibe reads it when a menu function is handed back to the
// BBS, to name the areas in the BBS's terms.
inline constexpr const char* AreaCodeFileName = "AREACODE.TXT";

using AreaCodes = std::map<int, std::string>;

// A code the file can carry: 1 to 64 printable ASCII characters, no blank and no "=", so a
// script can split a line of codes at its blanks.
bool IsAreaCode(std::string_view code);
inline constexpr std::size_t LongestAreaCode = 64;

std::string FormatAreaCodes(const AreaCodes& codes);

// Reads the lines back; a line that is no "N=CODE" with a record number and a code as above
// is passed over, and so is a number given twice after its first line.
AreaCodes ParseAreaCodes(std::string_view text);

}  // namespace quibe::board
