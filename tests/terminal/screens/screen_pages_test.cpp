/*
 * Pins how text becomes screen rows of at most 79 bytes and how data text is made visible.
 * SplitScreenRows cuts at the column wherever it falls, while WrapAtBlanks goes back to a blank if
 * there is one. The tests share no state and compare each result with literal rows.
 */
#include "terminal/screens/screen_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/screens/menu_screens.h"

namespace quibe::terminal {

namespace {

using Rows = std::vector<std::string>;

TEST(ScreenRows, LinesAreCutAtLineFeedsAnd79Columns) {
  EXPECT_EQ(SplitScreenRows("abc\ndef"), (Rows{"abc", "def"}));
  EXPECT_EQ(SplitScreenRows("abc\n"), (Rows{"abc"}));
  // A line feed ends a row and does not open one, so two of them give two empty rows, not three.
  EXPECT_EQ(SplitScreenRows("\n\n"), (Rows{"", ""}));
  EXPECT_EQ(SplitScreenRows(std::string(80, 'x')), (Rows{std::string(79, 'x'), "x"}));
  // The line feed after a full row ends that same row; no empty row follows.
  EXPECT_EQ(SplitScreenRows(std::string(79, 'x') + "\n"), (Rows{std::string(79, 'x')}));
}

TEST(ScreenRows, SequencesTakeNoRoomTabsRunToEightAndControlsGo) {
  const std::string colour = "\x1b[1;33m";
  // The colour sequence adds seven bytes but no columns, so 86 bytes still fit one row.
  EXPECT_EQ(SplitScreenRows(colour + std::string(79, 'x')), (Rows{colour + std::string(79, 'x')}));
  // The tab goes from column 1 to column 8, hence seven blanks.
  EXPECT_EQ(SplitScreenRows("a\tb"), (Rows{"a       b"}));
  // The literal is split because "\x07b" would be read as the one byte 0x7b.
  EXPECT_EQ(SplitScreenRows("a\x07"
                            "b\r"),
            (Rows{"ab"}));
  EXPECT_EQ(SplitScreenRows("\xc4\xc4"), (Rows{"\xc4\xc4"}));
  // Byte 0x1a ends the text, so the record behind it gives no row.
  EXPECT_EQ(SplitScreenRows("end\n\x1a SAUCE00 record"), (Rows{"end"}));
}

TEST(ScreenRows, NoticesBreakBetweenWords) {
  const std::string word(10, 'w');
  const std::string long_word(100, 'x');
  std::string seven_words;  // 7 words and 6 blanks: 76 bytes, so the eighth word breaks
  for (int i = 0; i < 7; ++i) seven_words += (i == 0 ? "" : " ") + word;
  struct Case {
    std::string text;
    Rows pieces;
  };
  const Case cases[] = {
      {"", {""}},
      {"short line", {"short line"}},
      {std::string(79, 'a'), {std::string(79, 'a')}},
      {seven_words + " " + word, {seven_words, word}},
      // A blank just past the row's end breaks there; the blanks at a break go.
      {std::string(79, 'a') + "   b", {std::string(79, 'a'), "b"}},
      {"a " + long_word, {"a", long_word.substr(0, 79), long_word.substr(79)}},
      {long_word, {long_word.substr(0, 79), long_word.substr(79)}},
      {"The files of area 3, Electronic Magazines (E-zines), are not set up on this board.",
       {"The files of area 3, Electronic Magazines (E-zines), are not set up on this", "board."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapAtBlanks(c.text), c.pieces) << c.text;
    for (const std::string& piece : WrapAtBlanks(c.text)) EXPECT_LE(piece.size(), 79u) << c.text;
  }
}

TEST(MenuScreens, DataTextAsComposed) {
  EXPECT_EQ(VisibleDataText("+3 +17 "), "\"+3 +17 \"");
  // A control byte shows as a caret and the character 0x40 above it: 0x01 as ^A, 0x1b as ^[.
  EXPECT_EQ(VisibleDataText("a\x01\x1b"
                            "b"),
            "\"a^A^[b\"");
}

}  // namespace

}  // namespace quibe::terminal
