// What the navigator returns, tagging, redrawing, resuming, and the Yes/No question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/list_navigator.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

// The look of the first character of the name on a row: the row's name colour byte.
std::string NameLook(const ScreenGrid& grid, int row) { return grid.LookAt(10, row); }

// A row keeps just the low byte of a colour, so the mask drops the rest: 0x0C gives "code 12", the
// text that LookAt is compared with.
std::string Code(std::int16_t color) { return "code " + std::to_string(color & 0xFF); }

TEST_F(NavigatorTest, EnterChoosesAndEscapeLeaves) {
  AddAreas(5);
  Press(KeyDown);
  Press(KeyEnter);
  EXPECT_EQ(Navigate(), NavChosen);
  EXPECT_EQ(chosen, &Entry(2));

  // Entry 5 is a marker: the bar gets no further than entry 2, so writing the highlighted entry on
  // Escape would show.
  CatalogueEntry* before = &Entry(5);
  chosen = before;
  Press(KeyDown);
  Press(KeyEscape);
  EXPECT_EQ(Navigate(), NavEscape);
  EXPECT_EQ(chosen, before);  // untouched
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(NavigatorTest, EscapeSequencesMoveLikeScanCodes) {
  AddAreas(5);
  // Down, Down and Up arrive as raw escape sequences in one string, then Enter: the bar goes 1, 2,
  // 3, 2.
  Press("\x1b[B\x1b[B\x1b[A\r");
  EXPECT_EQ(Navigate(), NavChosen);
  EXPECT_EQ(chosen, &Entry(2));
}

// The result is the typed character itself, so "s" and "S" differ. Letters missing from the set
// are skipped: with "HhSsEeTt", the input "xGgT" passes over x, G and g and returns 'T'.
TEST_F(NavigatorTest, HotkeysReturnInTheirCase) {
  AddAreas(3);
  const struct {
    const char* hotkeys;
    const char* typed;
    std::int16_t result;
  } cases[] = {
      {"HhSsEeTt", "s", 's'}, {"HhSsEeTt", "S", 'S'}, {"HhSsEeTt", "xGgT", 'T'},
      {"Hh", "SsEeIiH", 'H'}, {"HhIi", "i", 'i'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hotkeys) + " " + c.typed);
    // Cleared so that the entry left by the case before cannot satisfy the check; a hotkey must
    // hand back the highlighted entry just as Enter does.
    chosen = nullptr;
    Press(KeyDown);
    Press(c.typed);
    EXPECT_EQ(Navigate(AreaList, AllAreas, true, c.hotkeys), c.result);
    EXPECT_EQ(chosen, &Entry(2));
    EXPECT_TRUE(host.ScriptDone());
  }
}

TEST_F(NavigatorTest, SpaceTagsAndUntagsInTheAreaList) {
  context.colors.TaggedText = 0x0C;
  context.colors.NameText = 0x0B;
  AddAreas(20);
  Press(KeyEnd);
  Press(KeySpace);  // the last row: tagged, and the bar goes to row 3
  Press(KeySpace);  // row 3: tagged, bar to row 4
  Press(KeyEnter);
  EXPECT_EQ(Navigate(), NavChosen);
  EXPECT_EQ(chosen, &Entry(2));
  EXPECT_EQ(context.taggedCount, 2);
  EXPECT_NE(Entry(20).flags & Tagged, 0);
  EXPECT_NE(Entry(1).flags & Tagged, 0);
  ScreenGrid grid = Screen();
  EXPECT_EQ(NameLook(grid, 22), Code(0x0C));
  EXPECT_EQ(NameLook(grid, 3), Code(0x0C));
  EXPECT_EQ(NameLook(grid, 4), Code(0x0B));
  EXPECT_EQ(BarRow(grid), 4);

  Press(KeyUp);     // a new run starts on row 3; Up goes to row 22
  Press(KeySpace);  // entry 20 again: untagged
  Press(KeyEnter);
  EXPECT_EQ(Navigate(), NavChosen);
  EXPECT_EQ(context.taggedCount, 1);
  EXPECT_EQ(Entry(20).flags & Tagged, 0);
  EXPECT_EQ(NameLook(Screen(), 22), Code(0x0B));
  EXPECT_EQ(NameLook(Screen(), 3), Code(0x0C));  // the new run still shows the first tag
  // Space on row 22 wraps to row 3, so Enter takes entry 1.
  EXPECT_EQ(chosen, &Entry(1));
}

TEST_F(NavigatorTest, TagsStayVisibleAcrossPageChanges) {
  AddAreas(45);
  // Space tags entry 1; Right and Left then make the rows be written again from the stored texts,
  // so the colour survives only if it went into the text and not just onto the screen.
  Press(KeySpace);
  Press(KeyRight);
  Press(KeyLeft);
  Press(KeyEscape);
  Navigate();
  EXPECT_EQ(NameLook(Screen(), 3), Code(context.colors.TaggedText));
  EXPECT_EQ(NameLook(Screen(), 4), Code(context.colors.NameText));
}

TEST_F(NavigatorTest, GroupListShowsItsFrameAndPromptAndIgnoresSpace) {
  Add(1, "Games", AllGroups | GroupEntry);
  Add(2, "Tools", AllGroups | GroupEntry);
  Press(KeySpace);
  Press(KeyEnter);
  EXPECT_EQ(Navigate(GroupList, AllAreas, true, "HhIi"), NavChosen);
  EXPECT_EQ(chosen, &Entry(1));  // Space did not move the bar either
  EXPECT_EQ(context.taggedCount, 0);
  ScreenGrid grid = Screen();
  EXPECT_EQ(grid.Row(2), Lines(65) + "(File group)" + Lines(2));
  EXPECT_EQ(grid.Row(24), "Select a group:   (Arrows) (Enter) (Escape) ∙∙ (Help) (Ignore)");
}

TEST_F(NavigatorTest, RedrawRepeatsTheScreenOfTheSamePosition) {
  AddAreas(45);
  Press(KeyRight);
  Press(KeyDown);
  Press(KeyDown);
  Press('R');
  Press('r');
  Press(KeyEscape);
  EXPECT_EQ(Navigate(), NavEscape);
  std::string run = host.output;

  // A resumed run at the same position writes exactly what each redraw wrote.
  host.output.clear();
  Press(KeyEscape);
  EXPECT_EQ(Navigate(AreaList, AllAreas, false), NavEscape);
  std::string screen = host.output;
  // The sizes are unsigned, so the subtraction below would wrap round if the run were shorter than
  // two screens.
  ASSERT_GT(run.size(), 2 * screen.size());
  // The tail can match only if Escape writes nothing after the second redraw.
  EXPECT_EQ(run.substr(run.size() - 2 * screen.size()), screen + screen);
  EXPECT_EQ(PageSummary(Screen()), "21-40, more");
  EXPECT_EQ(BarRow(Screen()), 5);
}

TEST_F(NavigatorTest, EmptySelectionIsReportedAfterEnter) {
  AddAreas(3);  // all in group 1
  CatalogueEntry* before = &Entry(3);
  chosen = before;
  context.saved = SavedPosition{&Entry(1), &Entry(2), 4};
  // The x is swallowed while the message waits for Enter. No entry passes filter 9, as the three
  // are in group 1.
  host.Type("x\r");
  EXPECT_EQ(Navigate(AreaList, 9), NavEmpty);
  EXPECT_TRUE(host.ScriptDone());  // the host held the output until Enter
  const std::string message =
      "\x1b[1;31mThere are no entries for this selection. "
      "\x1b[0;36mP\x1b[1;37mress \x1b[0;34m(\x1b[1;37mEnter\x1b[0;34m) \x1b[0;36mt\x1b[1;37mo "
      "\x1b[0;36mr\x1b[1;37meturn\x1b[0;36m...\t";
  ASSERT_GT(host.output.size(), message.size());
  EXPECT_EQ(host.output.substr(host.output.size() - message.size()), message);
  ScreenGrid grid = Screen();
  EXPECT_EQ(PageSummary(grid), "none, 20 blank, end.");
  EXPECT_EQ(grid.Row(24), "There are no entries for this selection. Press (Enter) to return...");
  EXPECT_EQ(chosen, before);
  EXPECT_EQ(context.saved.current, &Entry(2));  // no key read, nothing saved
  EXPECT_EQ(context.saved.row, 4);

  // The other way to be empty is a list without entries. The new list goes into the same member
  // because the fixture's destructor destroys whatever that member holds.
  ListDestroy(list);
  list = ListCreate<CatalogueEntry>(memory);
  host.Type("\r");
  EXPECT_EQ(Navigate(GroupList, AllAreas, true, "HhIi"), NavEmpty);
}

TEST_F(NavigatorTest, ResumesWhereTheCallerLeft) {
  AddAreas(45);
  Press(KeyRight);
  Press(KeyDown);
  Press(KeyDown);
  Press('T');
  EXPECT_EQ(Navigate(), 'T');
  EXPECT_EQ(context.saved.top, &Entry(21));
  EXPECT_EQ(context.saved.current, &Entry(23));
  // Entry 23 is two below the top entry 21, hence row 3 + 2.
  EXPECT_EQ(context.saved.row, 5);

  host.output.clear();
  Press(KeyEnter);
  EXPECT_EQ(Navigate(AreaList, AllAreas, false), NavChosen);
  EXPECT_EQ(chosen, &Entry(23));
  EXPECT_EQ(PageSummary(Screen()), "21-40, more");
  EXPECT_EQ(BarRow(Screen()), 5);

  host.output.clear();
  Press(KeyEnter);
  EXPECT_EQ(Navigate(AreaList, AllAreas, true), NavChosen);
  EXPECT_EQ(chosen, &Entry(1));
  EXPECT_EQ(PageSummary(Screen()), "1-20, more");
}

TEST_F(NavigatorTest, SavedPositionThatNoLongerFitsStartsAfresh) {
  AddAreas(30);
  // With these two changes filter 3 passes entries 3 and 25 alone.
  Entry(3).groups[0] = 3;
  Entry(25).groups[0] = 3;

  // Nothing saved yet.
  Press(KeyEnter);
  EXPECT_EQ(Navigate(AreaList, AllAreas, false), NavChosen);
  EXPECT_EQ(chosen, &Entry(1));

  // Saved in the unfiltered list on entry 22; the filter 3 passes neither its top nor it.
  Press(KeyRight);
  Press(KeyDown);
  Press(KeyEscape);
  EXPECT_EQ(Navigate(), NavEscape);
  Press(KeyEnter);
  EXPECT_EQ(Navigate(AreaList, 3, false), NavChosen);
  EXPECT_EQ(chosen, &Entry(3));
  EXPECT_EQ(PageSummary(Screen()), "3,25, 18 blank, end.");

  // Saved in another list.
  CatalogueList* other = ListCreate<CatalogueEntry>(memory);
  CatalogueEntry stranger{};
  ListInsert(other, stranger, InsertAtTail);
  // Neither pointer is null and the row is one of the page's, so a check of those alone would not
  // turn this position down.
  context.saved = SavedPosition{ListFirst(other), ListFirst(other), 3};
  Press(KeyEnter);
  EXPECT_EQ(Navigate(AreaList, AllAreas, false), NavChosen);
  EXPECT_EQ(chosen, &Entry(1));
  // Destroyed after the run, which gets pointers into this list through context.saved.
  ListDestroy(other);
}

TEST_F(NavigatorTest, AskYesNoAcceptsOnlyItsAnswers) {
  // Enter takes the highlighted Yes. Escape is no refusal here: it is ignored like x and the
  // cursor keys, and the question goes on waiting.
  const struct {
    const char* what;
    std::vector<KeyCode> keys;
    std::int16_t answer;
  } cases[] = {
      {"Enter", {KeyEnter}, 1},
      {"y", {'y'}, 1},
      {"Y", {'Y'}, 1},
      {"n", {'n'}, 0},
      {"N", {'N'}, 0},
      {"x, Escape and cursor keys ignored", {'x', KeyEscape, KeyUp, KeyLeft, KeyDown, 'n'}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.output.clear();
    for (KeyCode key : c.keys) Press(key);
    EXPECT_EQ(AskYesNo(context, "Process next area?"), c.answer);
    // The full output is compared, so neither ignored keys nor the answer may write anything after
    // the question.
    EXPECT_EQ(host.output,
              "Process next area? \x1b[0;34m(\x1b[1;44;37mYes\x1b[0;34m) (\x1b[0;36mNo\x1b[0;34m)");
    EXPECT_TRUE(host.ScriptDone());
  }
}

}  // namespace
}  // namespace quibe::testing
