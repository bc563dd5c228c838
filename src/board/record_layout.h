#pragma once

#include <cstddef>

#include "catalogue/record_layout.h"

namespace quibe::board {

// The record files' layout is the module's own (catalogue/record_layout.h): the board
// library writes what the module reads.
namespace group_layout = quibe::group_layout;
namespace area_layout = quibe::area_layout;
using quibe::LastRecordNumber;

// The longest names a description may give: one byte of each field stays for the
// terminator.
inline constexpr std::size_t LongestGroupName = group_layout::NameSize - 1;
inline constexpr std::size_t LongestAreaName = area_layout::NameSize - 1;

inline constexpr const char* GroupFileName = group_layout::FileName;
inline constexpr const char* AreaFileName = area_layout::FileName;

}  // namespace quibe::board
