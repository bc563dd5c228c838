// The navigator's pages and highlight moves, checked on the rendered screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/list_navigator.h"

namespace quibe::testing {
namespace {

// One run: the keys are pressed on a list of listSize areas, then Enter. Checking chosen as well
// as the row catches a bar that is drawn on one entry while another is current.
struct MoveCase {
  const char* what;
  int listSize;
  std::vector<KeyCode> keys;
  const char* page;  // PageSummary after the keys
  int barRow;
  int chosen;  // the entry that Enter then chooses
};

// GoogleTest finds this by its argument types and prints the name of a failing case instead of its
// raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class NavigatorMoveTest : public NavigatorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(NavigatorMoveTest, EndsOnPageAndRow) {
  const MoveCase& c = GetParam();
  AddAreas(c.listSize);
  for (KeyCode key : c.keys) Press(key);
  // Enter is the probe: it ends the run and reveals the current entry without moving the bar.
  Press(KeyEnter);
  ASSERT_EQ(Navigate(), NavChosen);
  ScreenGrid grid = Screen();
  EXPECT_EQ(PageSummary(grid), c.page);
  EXPECT_EQ(BarRow(grid), c.barRow);
  EXPECT_EQ(grid.cursorRow, c.barRow);
  EXPECT_EQ(grid.cursorColumn, 5);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->number, c.chosen);
  // The number is right-aligned in four places, so the field is six characters, "[   7]" or "[
  // 41]"; the padding here covers numbers below 100.
  EXPECT_EQ(grid.Row(c.barRow).substr(0, 6),
            "[" + std::string(c.chosen < 10 ? "   " : "  ") + std::to_string(c.chosen) + "]");
  EXPECT_FALSE(grid.wroteOutside);
}

// A page holds 20 entries in rows 3 to 22, so entry n stands in row 3 + (n - 1) % 20: entry 45 is
// in row 3 + 4 = 7. Up and Down wrap within the filled rows of the page. Left and Right put the
// bar on row 3 of the new page, and leave it where it is when there is no such page. A page of
// exactly 20 is marked "more" even if nothing follows, since the mark tells that the page is full.
const MoveCase MoveCases[] = {
    {"one entry: Up", 1, {KeyUp}, "1, 19 blank, end.", 3, 1},
    {"one entry: Down", 1, {KeyDown}, "1, 19 blank, end.", 3, 1},
    {"one entry: Home End Left Right",
     1,
     {KeyHome, KeyEnd, KeyLeft, KeyRight},
     "1, 19 blank, end.",
     3,
     1},
    {"seven: End", 7, {KeyEnd}, "1-7, 13 blank, end.", 9, 7},
    {"seven: Up wraps to the last entry", 7, {KeyUp}, "1-7, 13 blank, end.", 9, 7},
    {"twenty: a full page is marked more", 20, {}, "1-20, more", 3, 1},
    {"twenty: Right does nothing", 20, {KeyDown, KeyRight}, "1-20, more", 4, 2},
    {"twenty: Up on row 3 goes to row 22", 20, {KeyUp}, "1-20, more", 22, 20},
    {"twenty: Down on row 22 goes to row 3", 20, {KeyEnd, KeyDown}, "1-20, more", 3, 1},
    {"Down Down Up", 45, {KeyDown, KeyDown, KeyUp}, "1-20, more", 4, 2},
    {"Home", 45, {KeyDown, KeyDown, KeyHome}, "1-20, more", 3, 1},
    {"Right", 45, {KeyRight}, "21-40, more", 3, 21},
    {"Right Right", 45, {KeyRight, KeyRight}, "41-45, 15 blank, end.", 3, 41},
    {"Right Right End", 45, {KeyRight, KeyRight, KeyEnd}, "41-45, 15 blank, end.", 7, 45},
    {"Right Right End Down",
     45,
     {KeyRight, KeyRight, KeyEnd, KeyDown},
     "41-45, 15 blank, end.",
     3,
     41},
    {"Right Right Up", 45, {KeyRight, KeyRight, KeyUp}, "41-45, 15 blank, end.", 7, 45},
    {"Right on the last page",
     45,
     {KeyRight, KeyRight, KeyDown, KeyRight},
     "41-45, 15 blank, end.",
     4,
     42},
    {"Right Right Left", 45, {KeyRight, KeyRight, KeyLeft}, "21-40, more", 3, 21},
    {"Right Right Left Left", 45, {KeyRight, KeyRight, KeyLeft, KeyLeft}, "1-20, more", 3, 1},
    {"Left on the first page",
     45,
     {KeyRight, KeyRight, KeyLeft, KeyLeft, KeyDown, KeyLeft},
     "1-20, more",
     4,
     2},
    {"moves stay on the page", 45, {KeyRight, KeyEnd, KeyUp, KeyUp}, "21-40, more", 20, 38},
};

INSTANTIATE_TEST_SUITE_P(Pages, NavigatorMoveTest, ::testing::ValuesIn(MoveCases));

TEST_F(NavigatorTest, LastPageOfFortyFiveAsText) {
  AddAreas(45);
  Press(KeyRight);
  Press(KeyRight);
  Press(KeyEnd);
  Press(KeyEscape);
  EXPECT_EQ(Navigate(), NavEscape);
  ScreenGrid grid = Screen();
  EXPECT_EQ(grid.Row(1), "Quibe v.2.0");
  EXPECT_EQ(grid.Row(2), Lines(65) + "(File areas)" + Lines(2));
  // Five filled rows and fifteen blank ones; ListColumn ends each row with a line break, so the
  // empty lines count.
  EXPECT_EQ(ListColumn(grid), R"([  41]···Area 41
[  42]···Area 42
[  43]···Area 43
[  44]···Area 44
[  45]···Area 45















)");
  EXPECT_EQ(grid.Row(23), Lines(71) + "(end.)" + Lines(2));
  EXPECT_EQ(grid.Row(24),
            "(Arrows) (Enter) (Escape) (Space) ∙∙ (Help) (Groups) (Search) (Edit) (Transfer)");
  EXPECT_EQ(BarRow(grid), 7);
}

TEST_F(NavigatorTest, FilterLimitsPagesAndMoves) {
  // Areas 1 to 50; every second one in group 3, the others in group 4, and 10 in all groups.
  for (std::uint16_t n = 1; n <= 50; ++n) {
    // Entry 10 is put in group 4 and still passes filter 3 through its AllGroups flag.
    Add(n, "Area", n == 10 ? AllGroups : 0, n % 2 == 1 ? 3 : 4);
  }
  Press(KeyDown);
  Press(KeyRight);
  Press(KeyEnd);
  Press(KeyEnter);
  ASSERT_EQ(Navigate(AreaList, 3), NavChosen);
  ScreenGrid grid = Screen();
  // 26 entries pass: the odd numbers and 10; the second page holds the last six of them.
  EXPECT_EQ(PageSummary(grid), "39,41,43,45,47,49, 14 blank, end.");
  // Six entries fill rows 3 to 8, and End goes to the last of them.
  EXPECT_EQ(BarRow(grid), 8);
  EXPECT_EQ(chosen->number, 49);
}

TEST_F(NavigatorTest, FilterFirstPage) {
  for (std::uint16_t n = 1; n <= 50; ++n) {
    Add(n, "Area", n == 10 ? AllGroups : 0, n % 2 == 1 ? 3 : 4);
  }
  Press(KeyDown);
  Press(KeyDown);
  Press(KeyDown);
  Press(KeyDown);
  // The fifth Down: the bar goes 3, 5, 7, 9, 10, so the even number is reached in its place in the
  // list.
  Press(KeyDown);
  Press(KeyEnter);
  ASSERT_EQ(Navigate(AreaList, 3), NavChosen);
  EXPECT_EQ(PageSummary(Screen()), "1,3,5,7,9-11,13,15,17,19,21,23,25,27,29,31,33,35,37, more");
  EXPECT_EQ(chosen->number, 10);
}

}  // namespace
}  // namespace quibe::testing
