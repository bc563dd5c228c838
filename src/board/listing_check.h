#pragma once

#include <string>
#include <vector>

#include "board/board_check.h"

namespace quibe::board {

// The columns the caller's file list gives a name; a longer name is shown cut.
inline constexpr std::size_t ListedNameColumns = 16;

// Checks an area's listing against its folder: names listed twice (in any case), listed but
// not in the folder, in the folder but not listed, with blanks (which a listing cannot
// hold), longer than the list's name column, or written in UTF-8 rather than code page 437.
void CheckListing(const std::string& folder, const std::string& listing,
                  std::vector<Finding>& findings);

}  // namespace quibe::board
