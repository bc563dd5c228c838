// Enter in the area list: the chosen area, or the batch over the tagged areas.
#include "actions/list_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "support/fixed_text.h"
#include "tests/actions/action_fixture.h"
#include "tests/host/screen_grid.h"

namespace quibe::testing {
namespace {

// Areas 1 to 10 of group 1, but 9 of group 2; area 5's name holds a per-cent sign.
class ListFilesTest : public ActionTest {
 protected:
  ListFilesTest() {
    for (std::uint16_t n = 1; n <= 10; ++n) {
      std::string name = n == 5 ? "Half %% off" : "Area " + std::to_string(n);
      Add(n, name.c_str(), 0, n == 9 ? 2 : 1);
    }
    // Where the output stood at each host call.
    host.onMenuFunction = [this](std::int16_t, const std::string&) {
      outputAtCall.push_back(host.output.size());
    };
  }
  // The screen that asks before a further tagged area.
  static std::string NextAreaScreen(const CatalogueEntry& area) {
    return std::string("\x1b[0;40;37m\x1b[2J") +
           "\x1b[0;36mN\x1b[1;37mext \x1b[0;36ma\x1b[1;37mrea\x1b[0;36m:\n" + area.text + "\n" +
           "\x1b[0;36mP\x1b[1;37mrocess \x1b[0;36mn\x1b[1;37mext \x1b[0;36ma\x1b[1;37mrea"
           "\x1b[0;36m? \x1b[0;34m(\x1b[1;44;37mYes\x1b[0;34m) (\x1b[0;36mNo\x1b[0;34m)";
  }
  static std::vector<MenuCall> Calls(std::vector<const char*> data) {
    std::vector<MenuCall> calls;
    for (const char* d : data) calls.push_back({31, d});
    return calls;
  }
  std::vector<std::size_t> outputAtCall;
};

TEST_F(ListFilesTest, WithoutTagsListsTheChosenArea) {
  ListFiles(context, list, Entry(7));
  EXPECT_EQ(host.menuCalls, Calls({"7"}));
  EXPECT_EQ(host.output, "");
}

// Areas 2, 5 and 9 tagged, Enter on 5: 2 at once; then 5's row and the question, yes runs
// it; then 9's row, no ends the batch without running it.
TEST_F(ListFilesTest, WorksThroughTheTaggedAreasAskingBeforeEachFurtherOne) {
  Tag({9, 2, 5});
  host.Type("x").Extended(0x50).Type("y");  // other keys are ignored at the question
  host.Type("n");
  ListFiles(context, list, Entry(5));

  EXPECT_EQ(host.menuCalls, Calls({"2", "5"}));
  EXPECT_EQ(outputAtCall[0], 0u);
  EXPECT_EQ(host.output, NextAreaScreen(Entry(5)) + NextAreaScreen(Entry(9)));
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(TaggedNumbers(), (std::vector<std::uint16_t>{2, 5, 9}));

  ScreenGrid screen;
  screen.Feed(host.output);
  EXPECT_EQ(screen.Row(1), "Next area:");
  EXPECT_EQ(screen.Row(2).rfind("[   9]···Area 9···", 0), 0u);
  EXPECT_EQ(screen.Row(3), "Process next area? (Yes) (No)");
  EXPECT_FALSE(screen.wroteOutside);
}

TEST_F(ListFilesTest, EnterCountsAsYesAndASecondEnterRepeatsTheBatch) {
  Tag({2, 5, 9});
  host.Type("\r\r");
  ListFiles(context, list, Entry(1));
  EXPECT_EQ(host.menuCalls, Calls({"2", "5", "9"}));

  host.Type("Yy");
  ListFiles(context, list, Entry(1));
  EXPECT_EQ(host.menuCalls, Calls({"2", "5", "9", "2", "5", "9"}));
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(context.taggedCount, 3);
}

TEST_F(ListFilesTest, OneTaggedAreaIsListedWithoutAQuestion) {
  Tag({4});
  ListFiles(context, list, Entry(7));
  EXPECT_EQ(host.menuCalls, Calls({"4"}));
  EXPECT_EQ(host.output, "");
}

TEST_F(ListFilesTest, NoParamSendsTheSameDataForEveryArea) {
  CopyText(context.actions.ListAction.Data, "abc");
  context.actions.ListAction.NoParam = 1;
  Tag({3, 6});
  host.Type("y");
  ListFiles(context, list, Entry(1));
  EXPECT_EQ(host.menuCalls, Calls({"abc ", "abc "}));
}

TEST_F(ListFilesTest, ListDataIsTheDataABlankAndTheNumber) {
  struct ListData {
    const char* data;
    std::uint8_t noParam;
    std::uint16_t number;
    std::string expected;
  };
  const std::string longest(127, 'd');
  const ListData cases[] = {
      {"", 0, 7, "7"},
      {"abc", 0, 12, "abc 12"},
      {"abc", 1, 12, "abc "},
      {"", 1, 12, ""},
      {"/F", 0, 65535, "/F 65535"},
      {longest.c_str(), 0, 65535, longest + " 65535"},
  };
  for (const ListData& c : cases) {
    SCOPED_TRACE(c.expected);
    CopyText(context.actions.ListAction.Data, c.data);
    context.actions.ListAction.NoParam = c.noParam;
    char buffer[ListDataSize];
    std::memset(buffer, 'z', sizeof buffer);
    BuildListData(context, buffer, c.number);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(ListFilesTest, NextTaggedWalksTheWholeListForward) {
  Tag({3, 9});
  EXPECT_EQ(NextTagged(&Entry(1)), &Entry(3));
  EXPECT_EQ(NextTagged(&Entry(3)), &Entry(3));
  EXPECT_EQ(NextTagged(&Entry(4)), &Entry(9));  // 9 is of another group
  EXPECT_EQ(NextTagged(&Entry(10)), nullptr);
  EXPECT_EQ(NextTagged(nullptr), nullptr);
}

}  // namespace
}  // namespace quibe::testing
