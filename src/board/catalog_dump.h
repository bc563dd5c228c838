#pragma once

#include <string>

#include "board/board_records.h"

namespace quibe::board {

// The board as two readable tables, groups then areas, one line a record; empty slots are
// shown as such.
std::string DumpTables(const LoadedBoard& board);

}  // namespace quibe::board
