// The navigator's output economy: each key writes only what changes on the screen.

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "ui/list_navigator.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

// Compares bytes, not the rendered screen: StartOutput gives the bytes of a run's start, and
// OutputOfKeys cuts them off the front of a real run, which leaves what the keys wrote.
class NavigatorOutputTest : public NavigatorTest {
 protected:
  // What a fresh run of the area list writes before it reads its first key.
  std::string StartOutput() {
    // A separate host and context keep this run out of the fixture's output and saved position;
    // the list is shared.
    ScriptedHost quiet;
    UiContext other{quiet};
    quiet.Type("\r");
    CatalogueEntry* slot = nullptr;
    ListNavigator(other, list, slot, "", AllAreas, AreaList, true);
    return quiet.output;
  }

  // The output of a fresh run over the given keys, after what the start of the run wrote.
  std::string OutputOfKeys(std::initializer_list<KeyCode> keys) {
    // Taken before the real run, since Space changes row texts in the shared list and the start
    // would then differ.
    std::string start = StartOutput();
    for (KeyCode key : keys) Press(key);
    Press(KeyEscape);
    EXPECT_EQ(Navigate(), NavEscape);
    EXPECT_EQ(host.output.substr(0, start.size()), start);
    // substr throws when its start is past the end, so a short output gives "?" instead, which
    // none of the expected texts equals.
    return host.output.size() >= start.size() ? host.output.substr(start.size()) : "?";
  }
};

TEST_F(NavigatorOutputTest, StartDrawsFramePagePromptAndBar) {
  AddAreas(3);
  std::string start = StartOutput();
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(start.rfind("\x1b[0;40;37m\x1b[2J", 0), 0u);
  // The cursor rests in column 5, on the last digit of the field "[   1]".
  std::string tail = At(1, 24) + "\x1b[K" + PromptLines[PromptAreas] + At(1, 3) + Bar(1) + At(5, 3);
  ASSERT_GE(start.size(), tail.size());
  EXPECT_EQ(start.substr(start.size() - tail.size()), tail);
}

TEST_F(NavigatorOutputTest, MoveWritesTheOldNumberFieldAndTheNewBar) {
  AddAreas(5);
  EXPECT_EQ(OutputOfKeys({KeyDown}),
            At(1, 3) + NumberField(Entry(1)) + At(1, 4) + Bar(2) + At(5, 4));
}

TEST_F(NavigatorOutputTest, SpaceRewritesOneRowAndMovesDown) {
  AddAreas(5);
  std::string output = OutputOfKeys({KeySpace});
  // Read after the run, so the text already holds the tagged colour.
  std::string tagged = Entry(1).text;
  EXPECT_EQ(tagged[13], static_cast<char>(context.colors.TaggedText));
  // Row 3 is addressed twice: once to rewrite the full row and once for the move, which puts the
  // plain number field back.
  EXPECT_EQ(output,
            At(1, 3) + tagged + At(1, 3) + NumberField(Entry(1)) + At(1, 4) + Bar(2) + At(5, 4));
  EXPECT_EQ(context.taggedCount, 1);
}

TEST_F(NavigatorOutputTest, PageChangeRewritesTheRowsAndTheBottomFrameOnly) {
  AddAreas(45);
  std::string expected = At(1, 3);
  for (std::uint16_t n = 21; n <= 40; ++n) expected += std::string(Entry(n).text) + "\n";
  expected += At(1, 23) + "\x1b[0;34m" + std::string(71, '\xc4') +
              "(\x1b[1;33mmore\x1b[0;34m)\xc4\xc4\n" + At(1, 3) + Bar(21) + At(5, 3);
  EXPECT_EQ(OutputOfKeys({KeyRight}), expected);
}

TEST_F(NavigatorOutputTest, KeysWithoutEffectWriteNothing) {
  AddAreas(45);
  const struct {
    const char* what;
    // Press sends 0x3B00 as an extended key because its low byte is zero, and 0x00E9 as a
    // character.
    std::initializer_list<KeyCode> keys;
  } cases[] = {
      {"Left on the first page", {KeyLeft}},
      {"Insert and Delete", {KeyInsert, KeyDelete}},
      {"letters that are no hotkey", {'x', 'Q', 0x00E9}},
      {"function key scan code", {0x3B00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.output.clear();
    EXPECT_EQ(OutputOfKeys(c.keys), "");
  }
}

TEST_F(NavigatorOutputTest, RightOnTheLastPageWritesNothing) {
  AddAreas(45);
  std::string twice = OutputOfKeys({KeyRight, KeyRight});
  host.output.clear();
  // The second Right reaches the last page, so a third must add no byte.
  EXPECT_EQ(OutputOfKeys({KeyRight, KeyRight, KeyRight}), twice);
  EXPECT_EQ(PageSummary(Screen()), "41-45, 15 blank, end.");
}

TEST_F(NavigatorOutputTest, SpaceInTheGroupListWritesNothing) {
  Add(1, "Games", AllGroups | GroupEntry);
  Add(2, "Tools", AllGroups | GroupEntry);
  // A plain run gives the reference here, as StartOutput draws the area list.
  Press(KeyEscape);
  Navigate(GroupList, AllAreas, true, "HhIi");
  std::string start = host.output;
  host.output.clear();
  Press(KeySpace);
  Press(KeyEscape);
  EXPECT_EQ(Navigate(GroupList, AllAreas, true, "HhIi"), NavEscape);
  EXPECT_EQ(host.output, start);
  EXPECT_EQ(Entry(1).flags & Tagged, 0);
  EXPECT_EQ(context.taggedCount, 0);
}

}  // namespace
}  // namespace quibe::testing
