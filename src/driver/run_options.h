#pragma once

#include <cstdint>

namespace quibe {

// What the menu command's options set for one run.
struct RunOptions {
  bool SkipGroups = false;    // a: start in the area list; no group list
  bool GroupsOnly = false;    // g: the group list only, as a chooser
  bool ChooseOnly = false;    // c (and g): Enter stores the choice and ends the run
  bool ShowActivity = false;  // u: write the node's activity file
  const char* settingsPath = nullptr;  // f: the settings file instead of the module's own
  std::int16_t groupFilter = -1;       // n: the start group; -1 for all
};

}  // namespace quibe
