#pragma once

#include <string_view>

#include "board/imported_board.h"

namespace quibe::board {

// A Synchronet access requirement string (ARS) as the board's level and flags. What maps:
// requirements joined by AND (the word, "&" or nothing between them), each one of
//   LEVEL n, $Ln or a bare n     the caller's level at least n
//   FLAG x, FLAG1 x, $Fx         flag x (A to Z) of the first flag set required
//   NOT FLAG x, !FLAG x, !$Fx    flag x of the first flag set forbidden
// Everything else (OR, parentheses, the other flag sets, levels compared with "=" or
// negated, and every other keyword) cannot be expressed: mapped is false, why says what.
MappedAccess MapSynchronetArs(std::string_view ars);

}  // namespace quibe::board
