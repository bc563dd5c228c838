#pragma once

#include <cstdint>

namespace quibe {

// What one of the module's actions hands to the host: which menu function, with what data.
struct MenuAction {
  char Data[128] = "";       // at most 127 characters; empty means none
  std::uint8_t NoParam = 0;  // 1: Data goes to the host without the area selection
  std::int16_t Function = 0;
};

// The six actions with their default menu functions.
struct ActionSettings {
  MenuAction KeywordAction{"", 0, 35};
  MenuAction FilenameAction{"", 0, 36};
  MenuAction ListAction{"", 0, 31};
  MenuAction SendAction{"", 0, 32};
  MenuAction ReceiveAction{"", 0, 33};
  MenuAction EditTagsAction{"", 0, 68};
};

inline constexpr std::int16_t HelpFunction = 45;  // shows the file named by its data text

}  // namespace quibe
