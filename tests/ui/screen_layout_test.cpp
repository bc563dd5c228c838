/*
 * Checks the drawing routines one by one, mostly by the exact bytes they send and then by the
 * picture those bytes make in a ScreenGrid. The routines share the context: DrawPage sets
 * pageFull, which the bottom frame shows as "more" or "end.", and UpdateTagLook keeps taggedCount
 * in step with the Tagged bit. An entry's stored row text is the source of what a page, a row or a
 * restored number field shows, so a change of look is made in the text first and written to the
 * host afterwards.
 */
#include "ui/screen_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/row_text.h"
#include "host/caller_gone.h"
#include "tests/ui/ui_fixture.h"

namespace quibe::testing {
namespace {

using ScreenLayoutTest = UiTest;

const std::string Blanks79(79, ' ');

// These are the single bytes sent to the host; Lines in the fixture builds the same rule in UTF-8,
// as the grid shows it.
std::string LineBytes(int count) { return std::string(static_cast<std::size_t>(count), '\xc4'); }

std::string BottomFrameBytes(const char* mark) {
  return At(1, 23) + "\x1b[0;34m" + LineBytes(71) + "(\x1b[1;33m" + mark + "\x1b[0;34m)" +
         LineBytes(2) + "\n";
}

TEST_F(ScreenLayoutTest, FrameShowsTitleAndTheListLabel) {
  const struct {
    std::int16_t kind;
    const char* label;
  } cases[] = {{AreaList, "File areas"}, {GroupList, "File group"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    host.output.clear();
    DrawScreenFrame(context, c.kind);
    // Starting from std::string makes each + join strings, because two plain literals cannot be
    // added. The closing line end leaves the cursor on row 3, where the first entry goes.
    EXPECT_EQ(host.output,
              std::string("\x1b[0;40;37m\x1b[2J") +
                  "\x1b[0;36mQ\x1b[1;37muibe \x1b[0;36mv.\x1b[1;33m2\x1b[0;36m.\x1b[1;33m0\n" +
                  "\x1b[0;34m" + LineBytes(65) + "(\x1b[1;33m" + c.label + "\x1b[0;34m)" +
                  LineBytes(2) + "\n\x1b[1;37m");
    ScreenGrid grid = Screen();
    EXPECT_EQ(grid.Row(1), "Quibe v.2.0");
    EXPECT_EQ(grid.Row(2), Lines(65) + "(" + c.label + ")" + Lines(2));
    EXPECT_EQ(grid.cursorRow, 3);
    EXPECT_FALSE(grid.wroteOutside);
  }
}

TEST_F(ScreenLayoutTest, BottomFrameMarksWhetherThePageWasFull) {
  context.pageFull = true;
  DrawBottomFrame(context);
  EXPECT_EQ(host.output, BottomFrameBytes("more"));
  host.output.clear();
  context.pageFull = false;
  DrawBottomFrame(context);
  // Both marks are four characters long, so the frame stays 71 + 6 + 2 = 79 columns wide.
  EXPECT_EQ(host.output, BottomFrameBytes("end."));
  ScreenGrid grid = Screen();
  EXPECT_EQ(grid.Row(23), Lines(71) + "(end.)" + Lines(2));
  EXPECT_EQ(grid.cursorRow, 24);
  EXPECT_EQ(grid.cursorColumn, 1);
}

TEST_F(ScreenLayoutTest, PromptReplacesRow24) {
  const char* visible[] = {
      "Select a group:   (Arrows) (Enter) (Escape) ∙∙ (Help) (Ignore)",
      "(Arrows) (Enter) (Escape) (Space) ∙∙ (Help) (Groups) (Search) (Edit) (Transfer)",
      "Select search mode:    (Escape)  (Area)  (Filename)  (Keyword)",
      "Limit search scope:    (Escape)  (Tagged)  (Group)  (Area)  (Ignore)",
      "Transfer files:    (Escape)  (Upload)  (Download)",
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    host.output = At(1, 24) + "an older line of text";
    std::size_t mark = host.Mark();
    ShowPrompt(context, i);
    EXPECT_EQ(host.Since(mark), At(1, 24) + "\x1b[K" + PromptLines[i]);
    ScreenGrid grid = Screen();
    EXPECT_EQ(grid.Row(24), visible[i]);
    EXPECT_FALSE(grid.wroteOutside);
  }
  // The area prompt fills the 79 columns exactly.
  host.output.clear();
  ShowPrompt(context, PromptAreas);
  EXPECT_EQ(Screen().cursorColumn, 80);
  EXPECT_FALSE(Screen().wroteOutside);

  host.output.clear();
  // Prompts are numbered 0 to 4; the first number past them must write nothing.
  ShowPrompt(context, 5);
  EXPECT_EQ(host.output, "");
}

TEST_F(ScreenLayoutTest, PageFromNoEntryIsBlank) {
  // A row count is not negative, so a result that DrawPage failed to set would show.
  int blankRows = -1;
  EXPECT_EQ(DrawPage(context, nullptr, blankRows, AllAreas), nullptr);
  EXPECT_EQ(blankRows, 20);
  EXPECT_FALSE(context.pageFull);
  std::string expected = At(1, 3);
  for (int i = 0; i < 20; ++i) expected += Blanks79 + "\n";
  EXPECT_EQ(host.output, expected + BottomFrameBytes("end."));
}

// blankRows is 20 less the entries, and not below 0. The sizes 20 and 25 lie on and past the
// limit: a page counts as full when its 20 rows are used, whether or not more entries follow.
struct PageCase {
  int entries;
  int blankRows;
  bool full;
};

class PageTest : public UiTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, WritesRowTextsAndBlanksTheRest) {
  const PageCase& c = GetParam();
  AddAreas(c.entries);
  int blankRows = -1;
  // A full page first, so that the blank rows must overwrite it.
  for (int n = 0; n < 20; ++n) host.WriteLine(std::string(79, 'x').c_str());
  std::size_t mark = host.Mark();
  CatalogueEntry* last = DrawPage(context, ListFirst(list), blankRows, AllAreas);
  EXPECT_EQ(blankRows, c.blankRows);
  EXPECT_EQ(context.pageFull, c.full);
  int shown = c.entries < 20 ? c.entries : 20;
  EXPECT_EQ(last, &Entry(static_cast<std::uint16_t>(shown)));

  std::string expected = At(1, 3);
  for (int n = 1; n <= shown; ++n) expected += std::string(Entry(n).text) + "\n";
  for (int i = 0; i < c.blankRows; ++i) expected += Blanks79 + "\n";
  EXPECT_EQ(host.Since(mark), expected + BottomFrameBytes(c.full ? "more" : "end."));
  ScreenGrid grid = Screen();
  // Row 3 + shown is the first one after the entries: row 23 with the bottom frame after 20, and a
  // blanked row after 1 or 7.
  EXPECT_EQ(grid.Row(3 + shown), c.full ? Lines(71) + "(more)" + Lines(2) : "");
  EXPECT_FALSE(grid.wroteOutside);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageTest,
                         ::testing::Values(PageCase{1, 19, false}, PageCase{7, 13, false},
                                           PageCase{20, 0, true}, PageCase{25, 0, true}));

TEST_F(ScreenLayoutTest, PageShowsOnlyEntriesThatPassTheFilter) {
  // Areas 1 to 10; 2, 5, 6 and 9 in group 3, 7 in every group, the others in group 4.
  for (std::uint16_t n = 1; n <= 10; ++n) {
    bool inThree = n == 2 || n == 5 || n == 6 || n == 9;
    Add(n, "Area", n == 7 ? AllGroups : 0, inThree ? 3 : 4);
  }
  int blankRows = 0;
  CatalogueEntry* last = DrawPage(context, &Entry(2), blankRows, 3);
  // The last entry shown is 9, not 10, which the filter drops. Entries 2, 5, 6, 7 and 9 take five
  // rows and leave 15.
  EXPECT_EQ(last, &Entry(9));
  EXPECT_EQ(blankRows, 15);
  EXPECT_EQ(PageSummary(Screen()), "2,5-7,9, 15 blank, end.");
  EXPECT_FALSE(Screen().wroteOutside);
}

TEST_F(ScreenLayoutTest, HighlightMoveRestoresOldNumberFieldAndDrawsTheBar) {
  AddAreas(6);
  MoveHighlight(context, &Entry(5), 5, Entry(6), 6);
  // The bar is written out here rather than taken from Bar, so the helper that other tests use is
  // itself pinned to fixed bytes.
  EXPECT_EQ(host.output, At(1, 5) + NumberField(Entry(5)) + At(1, 6) +
                             "\x1b[1;44;33m[\x1b[1;44;37m   6\x1b[1;44;33m]\x1b[1;40;37m" +
                             At(5, 6));
  EXPECT_EQ(NumberField(Entry(5)).size(), 9u);

  host.output.clear();
  // Without an old entry nothing is restored, and row 0 is not addressed.
  MoveHighlight(context, nullptr, 0, Entry(6), 3);
  EXPECT_EQ(host.output, At(1, 3) + Bar(6) + At(5, 3));
}

TEST_F(ScreenLayoutTest, HighlightOfFiveDigitNumbers) {
  // The number field of 12345 needs one byte more, 10 instead of 9, and the cursor goes to column
  // 6 so that it stays on the last digit.
  Add(12345, "Wide");
  Add(7, "Narrow");
  MoveHighlight(context, &Entry(12345), 3, Entry(7), 4);
  EXPECT_EQ(host.output,
            At(1, 3) + std::string(Entry(12345).text, 10) + At(1, 4) + Bar(7) + At(5, 4));
  host.output.clear();
  MoveHighlight(context, &Entry(7), 4, Entry(12345), 3);
  EXPECT_EQ(host.output, At(1, 4) + NumberField(Entry(7)) + At(1, 3) +
                             "\x1b[1;44;33m[\x1b[1;44;37m12345\x1b[1;44;33m]\x1b[1;40;37m" +
                             At(6, 3));
}

TEST_F(ScreenLayoutTest, TagLookFollowsTheTaggedBit) {
  context.colors.TaggedText = 0x10E;  // only the low byte goes into the row
  context.colors.NameText = 0x0B;
  CatalogueEntry& entry = Add(3, "Games");
  // The reference entry is used after this Add, so an item must keep its address when the list
  // grows.
  Add(12000, "Five digits");
  std::string before = entry.text;

  // The flag changes first; UpdateTagLook then reads it to set the colour byte and to count up or
  // down.
  entry.flags |= Tagged;
  UpdateTagLook(context, entry);
  EXPECT_EQ(entry.text[13], '\x0e');
  EXPECT_EQ(context.taggedCount, 1);
  std::string tagged = before;
  tagged[13] = '\x0e';
  EXPECT_EQ(std::string(entry.text), tagged);  // nothing else in the row changes

  CatalogueEntry& wide = Entry(12000);
  wide.flags |= Tagged;
  UpdateTagLook(context, wide);
  EXPECT_EQ(wide.text[RowNameColorIndex], '\x0e');
  EXPECT_EQ(context.taggedCount, 2);

  entry.flags &= ~Tagged;
  UpdateTagLook(context, entry);
  EXPECT_EQ(std::string(entry.text), before);
  EXPECT_EQ(context.taggedCount, 1);
  EXPECT_EQ(host.output, "");
}

TEST_F(ScreenLayoutTest, RedrawRowWritesTheRowAsStored) {
  // The name is full of printf conversions, so a row used as a format string would come out
  // altered.
  CatalogueEntry& entry = Add(4, "100% free %s%d%n");
  entry.flags |= Tagged;
  RedrawRow(context, entry, 8);
  std::string text = entry.text;
  EXPECT_EQ(text[13], static_cast<char>(context.colors.TaggedText));
  EXPECT_EQ(context.taggedCount, 1);
  EXPECT_EQ(host.output, At(1, 8) + text);  // no line end
  EXPECT_EQ(Screen().Row(8).rfind("[   4]···100% free %s%d%n···", 0), 0u);
}

TEST_F(ScreenLayoutTest, MessageWaitsForEnterOnRow24) {
  host.Type("xy\r");
  ShowMessage(context, "\x1b[1;37mNothing 100% here.");
  const std::string continuePrompt =
      " \x1b[1;37mP\x1b[0;36mr\x1b[1;34me\x1b[0;34mss (\x1b[1;37mEnter\x1b[0;34m) "
      "\x1b[1;37mt\x1b[0;36mo \x1b[1;37mc\x1b[0;36mo\x1b[1;34mn\x1b[0;34mtinue\x1b[0;36m...";
  EXPECT_EQ(host.output,
            At(1, 24) + "\x1b[K" + "\x1b[1;37mNothing 100% here." + continuePrompt + "\t");
  EXPECT_TRUE(host.ScriptDone());  // returned only after the Enter
  EXPECT_EQ(Screen().Row(24), "Nothing 100% here. Press (Enter) to continue...");

  // This host has no keys to give, so the wait for Enter ends with CallerGone instead of a return.
  ScriptedHost silent;
  UiContext waiting{silent};
  EXPECT_THROW(ShowMessage(waiting, "Still waiting."), CallerGone);
}

}  // namespace
}  // namespace quibe::testing
