#pragma once

#include <string>
#include <string_view>

#include "board/board_records.h"

namespace quibe::board {

// Reads a board description: INI-style sections "[group N]" and "[area N]" (N the record
// number, 1 to 32767) with "key = value" lines; ";" or "#" starts a comment line. Numbers
// left out become empty slots, and so does a section without a name. On bad input returns
// false with error "SOURCE:LINE: message"; board is then left as it was.
bool ParseDescription(std::string_view text, const std::string& sourceName, BoardRecords& board,
                      std::string& error);

}  // namespace quibe::board
