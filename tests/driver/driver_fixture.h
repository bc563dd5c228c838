#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/board_description.h"
#include "driver/module_main.h"
#include "tests/host/screen_grid.h"
#include "tests/host/scripted_host.h"
#include "ui/key_code.h"
#include "ui/screen_layout.h"

namespace quibe::testing {

// Runs the whole module through the scripted host on a board written from a description.
class DriverTest : public ::testing::Test {
 protected:
  void WriteBoard(std::string_view description) {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(description, "board", host.dir.path, error)) << error;
  }

  // Presses a cursor key as the caller's terminal sends it.
  void Press(KeyCode key) { host.Extended(static_cast<std::uint8_t>(key >> 8)); }
  void Press(std::string_view characters) { host.Type(characters); }

  // Runs the main function with the module path and the words of the menu command.
  std::int16_t Run(std::vector<std::string> words = {}) {
    words.insert(words.begin(), modulePath());
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ModuleMain(context, static_cast<int>(argv.size()), argv.data());
  }

  std::string modulePath() const { return host.dir.path + "\\QUIBE.PEX"; }

  ScreenGrid Screen(std::size_t from = 0) const {
    ScreenGrid grid;
    grid.Feed(host.output.substr(from));
    return grid;
  }

  // A lone Escape: nothing follows it within the wait.
  void Escape() { host.Type("\x1b").Idle(9); }

  // The text of a list row on the last screen drawn before the end.
  std::string RowOfLastScreen(int row) const {
    std::size_t end = host.output.rfind(ScreenReset);
    std::size_t start = host.output.rfind("\x1b[2J", end - 1);
    ScreenGrid grid;
    grid.Feed(host.output.substr(start, end - start));
    return grid.Row(row);
  }

  // How many times a text occurs in the output.
  int Count(std::string_view text) const {
    int count = 0;
    for (std::size_t at = host.output.find(text); at != std::string::npos;
         at = host.output.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  ScriptedHost host;
  ModuleContext context{host};
};

// Groups 1 to 4 (3 is hidden by its level, 4 has no areas) and areas of groups 1 and 2, one
// area in every group, and one hidden area.
inline constexpr std::string_view SmallBoard = R"(
[group 1]
name = Utilities
[group 2]
name = Games
[group 3]
name = Sysop only
level = 100
[group 4]
name = Empty group

[area 1]
name = DOS utilities
groups = 1
[area 2]
name = Arcade
groups = 2
[area 3]
name = Windows utilities
groups = 1
[area 4]
name = New uploads
allgroups = yes
[area 5]
name = Sysop tools
level = 100
groups = 1
[area 6]
name = Puzzles
groups = 2
)";

}  // namespace quibe::testing
