#pragma once

#include <string>

#include "catalog/board_records.h"

namespace quibe::catalog {

// The board as two readable tables, groups then areas, one line a record; empty slots are
// shown as such.
std::string DumpTables(const LoadedBoard& board);

}  // namespace quibe::catalog
