#pragma once

#include <string>

#include "board/board_records.h"

namespace quibe::board {

// The board as a description that builds the same files again: every record with a name as
// a full section, empty slots left as gaps, and an empty last record as a bare section so
// that the file keeps its length. Bytes that no field covers (and a short tail) are not kept.
std::string DescribeBoard(const LoadedBoard& board);

}  // namespace quibe::board
