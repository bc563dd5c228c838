#pragma once

#include <cstddef>
#include <string>

#include "catalog/board_records.h"

namespace quibe::catalog {

// What a board directory holds, as read back for a dump.
struct LoadedBoard {
  BoardRecords records;
  std::size_t groupTailBytes = 0;  // bytes after the last whole record, not read
  std::size_t areaTailBytes = 0;
  std::string groupFile;  // the files' names as found in the directory
  std::string areaFile;
};

// The board as a description that builds the same files again: every record with a name as
// a full section, empty slots left as gaps, and an empty last record as a bare section so
// that the file keeps its length. Bytes that no field covers (and a short tail) are not kept.
std::string DescribeBoard(const LoadedBoard& board);

}  // namespace quibe::catalog
