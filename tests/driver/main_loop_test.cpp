// The main loop between the group list and the area list, as a caller walks it.

#include <gtest/gtest.h>

#include "tests/driver/driver_fixture.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

class MainLoopTest : public DriverTest {
 protected:
  void SetUp() override { WriteBoard(SmallBoard); }

  // The screens drawn: every list screen starts by clearing the screen.
  int Screens() const { return Count("\x1b[2J") - 1; }  // less the end's reset

  // The label of the last list screen drawn.
  std::string LastLabel() const {
    std::size_t groups = host.output.rfind("File group");
    std::size_t areas = host.output.rfind("File areas");
    if (groups == std::string::npos && areas == std::string::npos) return "";
    if (groups == std::string::npos) return "File areas";
    if (areas == std::string::npos) return "File group";
    return groups > areas ? "File group" : "File areas";
  }
};

TEST_F(MainLoopTest, EscapeInTheGroupListEndsTheRun) {
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Screens(), 1);
  EXPECT_EQ(LastLabel(), "File group");
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainLoopTest, EnterOnAGroupStoresItAndShowsItsAreasUntilEscape) {
  Press(KeyDown);  // Games
  Press("\r");
  Escape();  // Escape in the area list does not lead back to the groups
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.user.fileGroup, 2);
  EXPECT_EQ(Screens(), 2);
  EXPECT_EQ(LastLabel(), "File areas");
  EXPECT_NE(RowOfLastScreen(3).find("Arcade"), std::string::npos);
  EXPECT_NE(RowOfLastScreen(4).find("New uploads"), std::string::npos);  // in every group
  EXPECT_NE(RowOfLastScreen(5).find("Puzzles"), std::string::npos);
  EXPECT_EQ(RowOfLastScreen(6), "");
}

TEST_F(MainLoopTest, GLeadsBackToTheGroupListAndIShowsEveryArea) {
  Press("\rg");  // Utilities, then back
  Press("i");    // every area the caller may use
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Screens(), 4);  // groups, areas, groups, every area
  EXPECT_EQ(LastLabel(), "File areas");
  EXPECT_NE(RowOfLastScreen(3).find("DOS utilities"), std::string::npos);
  EXPECT_NE(RowOfLastScreen(7).find("Puzzles"), std::string::npos);  // the hidden area left out
}

TEST_F(MainLoopTest, IgnoreLeavesTheActionsWithoutAGroup) {
  Press("i");
  Press("td");  // download: the scope question
  Press("g");   // no group chosen: refused
  Press("\r");
  host.Type("\x1b").Idle(9);  // ends the question
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(host.output.find("aven\x1b[0;36m'\x1b[1;37mt"), std::string::npos);
  EXPECT_TRUE(host.menuCalls.empty());
}

// The small board without its area of every group, so that group 4 has no area at all.
std::string BoardWithAnEmptyGroup() {
  std::string board(SmallBoard);
  board.erase(board.find("allgroups = yes\n"), 16);
  return board;
}

TEST_F(MainLoopTest, AGroupWithoutAreasReportsItAndComesBackToTheGroups) {
  WriteBoard(BoardWithAnEmptyGroup());
  Press(KeyEnd);  // Empty group
  Press("\r");
  Press("\r");  // the no-entries message waits for Enter
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.user.fileGroup, 4);
  EXPECT_EQ(Count("There are no entries for this selection."), 1);
  EXPECT_EQ(LastLabel(), "File group");
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainLoopTest, WithoutTheGroupListAnEmptySelectionEndsTheRun) {
  WriteBoard(BoardWithAnEmptyGroup());
  Press("\r");
  EXPECT_EQ(Run({"-a", "-n", "4"}), 0);
  EXPECT_EQ(Count("There are no entries for this selection."), 1);
  EXPECT_EQ(Count("File group"), 0);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainLoopTest, TheStartGroupLimitsTheFirstAreaListAndGIsNoHotkey) {
  Press("g");
  Escape();
  EXPECT_EQ(Run({"-a", "-n", "2"}), 0);
  EXPECT_EQ(Screens(), 1);
  EXPECT_EQ(LastLabel(), "File areas");
  EXPECT_NE(RowOfLastScreen(3).find("Arcade"), std::string::npos);
  EXPECT_NE(RowOfLastScreen(5).find("Puzzles"), std::string::npos);
}

TEST_F(MainLoopTest, TheChooserStoresTheGroupAndEndsWithoutShowingAreas) {
  Press(KeyDown);
  Press("\r");
  EXPECT_EQ(Run({"-c"}), 0);
  EXPECT_EQ(host.user.fileGroup, 2);
  EXPECT_EQ(Count("File areas"), 0);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainLoopTest, TheChooserStoresTheAreaAndListsNoFiles) {
  Press("i");
  Press(KeyDown);
  Press(KeyDown);  // Windows utilities, area 3
  Press("\r");
  EXPECT_EQ(Run({"-c"}), 0);
  EXPECT_EQ(host.user.fileArea, 3);
  EXPECT_TRUE(host.menuCalls.empty());
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(MainLoopTest, GroupsOnlyTakesJustHelpAsHotkeyAndEndsOnEnter) {
  Press("iI");  // not hotkeys here
  Press("h");
  Press(KeyDown);
  Press("\r");
  EXPECT_EQ(Run({"-g"}), 0);
  EXPECT_EQ(host.user.fileGroup, 2);
  ASSERT_EQ(host.menuCalls.size(), 1u);
  EXPECT_EQ(host.menuCalls[0].function, 45);
  EXPECT_EQ(Screens(), 2);  // the group list, again after the help
  EXPECT_EQ(Count("File areas"), 0);
}

TEST_F(MainLoopTest, EnterStoresTheChosenAreaAlsoWhenTheTaggedAreasAreListed) {
  Press("\r");  // Utilities: DOS utilities, Windows utilities, New uploads
  Press(" ");   // tags area 1, the bar moves to area 3
  Press("\r");
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.user.fileArea, 3);
  ASSERT_EQ(host.menuCalls.size(), 1u);
  EXPECT_EQ(host.menuCalls[0], (MenuCall{31, "1"}));
}

TEST_F(MainLoopTest, AnUploadStoresTheAreaUnderTheBarAsTheChosenOne) {
  Press("\r");     // Utilities: DOS utilities, Windows utilities, New uploads
  Press(KeyDown);  // Windows utilities, area 3
  Press("tu");
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.user.fileArea, 3);
  ASSERT_EQ(host.menuCalls.size(), 1u);
  EXPECT_EQ(host.menuCalls[0].function, 33);
}

// A group of 30 areas, so that the area list has two pages.
class ResumeTest : public DriverTest {
 protected:
  void SetUp() override {
    std::string board = "[group 1]\nname = Everything\n";
    for (int n = 1; n <= 30; ++n) {
      board +=
          "[area " + std::to_string(n) + "]\nname = Area " + std::to_string(n) + "\ngroups = 1\n";
    }
    WriteBoard(board);
  }

  // Where the highlight bar was drawn last: the row of its cursor move, and its number.
  std::pair<int, int> LastBar() const {
    std::size_t bar = host.output.rfind("\x1b[1;44;33m[\x1b[1;44;37m");
    std::size_t move = host.output.rfind("\x1b[", bar - 1);
    int row = std::stoi(host.output.substr(move + 2));
    int number = std::stoi(host.output.substr(bar + 22));
    return {row, number};
  }
};

struct ResumeCase {
  const char* name;
  const char* keys;  // the action, from the area list back to it
  friend std::ostream& operator<<(std::ostream& out, const ResumeCase& c) { return out << c.name; }
};

class ResumeAfterActionTest : public ResumeTest,
                              public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeAfterActionTest, TheAreaListComesBackOnTheSamePageAndRow) {
  Press("\r");      // the group
  Press(KeyRight);  // page 2: areas 21 to 30
  Press(KeyDown);
  Press(KeyDown);  // area 23 on row 5
  Press(GetParam().keys);
  host.Idle(9);  // an Escape among the keys stands alone
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastBar(), std::make_pair(5, 23));
  EXPECT_NE(RowOfLastScreen(3).find("Area 21"), std::string::npos);
  EXPECT_TRUE(host.ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(Actions, ResumeAfterActionTest,
                         ::testing::Values(ResumeCase{"help", "h"}, ResumeCase{"edit", "e"},
                                           ResumeCase{"listing", "\r"},
                                           ResumeCase{"escaped_transfer", "t\x1b"},
                                           ResumeCase{"escaped_search", "s\x1b"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ResumeTest, ANewGroupStartsTheAreaListAtTheTop) {
  Press("\r");
  Press(KeyRight);
  Press(KeyDown);
  Press("g\r");  // back to the groups, the same group again
  Escape();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(LastBar(), std::make_pair(3, 1));
}

}  // namespace
}  // namespace quibe::testing
