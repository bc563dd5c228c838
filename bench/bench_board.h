#pragma once

#include <string>

#include "board/board_records.h"

namespace quibe::bench {

// The shape of a generated board: areas spread round-robin over the groups, every area and
// group open to a caller of level 0 without flags.
struct BoardShape {
  int areas = 32767;
  int groups = 255;
  // The last group also holds sparseAreas areas, evenly spread over the whole list, and no
  // others: the group that makes the filter walk far between two rows.
  int sparseAreas = 40;
};

inline constexpr BoardShape MaximalBoard{};
inline constexpr BoardShape EmptyBoard{0, 0, 0};

// The number of the group that holds only the spread-out areas; 0 when there is none.
int SparseGroup(const BoardShape& shape);

board::BoardRecords MakeBoard(const BoardShape& shape);

// Writes FGROUPS.PB and FILECFG.PRO of the shape into directory; false with the reason in
// error when they cannot be written.
bool WriteBoard(const BoardShape& shape, const std::string& directory, std::string& error);

}  // namespace quibe::bench
