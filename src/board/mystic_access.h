#pragma once

#include <string_view>
#include <vector>

#include "board/imported_board.h"

namespace quibe::board {

// A Mystic ACS string as the board's level, flags and groups. Mystic reads it upper-cased,
// each command a letter and its data, "&" or nothing between commands meaning AND, "|" OR
// (binding tighter than AND), "!" NOT and parentheses. What maps: commands joined by AND,
// each one of
//   Sn           the caller's security level at least n
//   Fx, !Fx      flag x (A to Z) of the first flag set required, or forbidden
//   Zn           the caller is in file group n: the area belongs to group n
// and, for the groups only, alternatives "Z1|Z2" (or "(Z1|Z2)"), the area then belonging
// to each (at most four). Everything else cannot be expressed: mapped is false.
struct MysticAccess {
  MappedAccess access;
  std::vector<int> groups;  // the file groups the ACS puts the record in; empty: every group
};

MysticAccess MapMysticAcs(std::string_view acs);

}  // namespace quibe::board
