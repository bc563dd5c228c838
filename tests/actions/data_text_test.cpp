// The data texts that the transfer and search actions hand to the host, driven through the
// caller's keys from the transfer and search-mode prompts.
#include <string>
#include <vector>

#include "actions/menu_actions.h"
#include "actions/search.h"
#include "support/fixed_text.h"
#include "tests/actions/action_fixture.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

// Picks the function that receives the keys: TransferFiles or SearchFiles.
enum class Start { Transfer, Search };

struct DataTextCase {
  const char* name;
  // A pointer to member, so the static table can name a setting before any context exists.
  MenuAction ActionSettings::*record;  // the action whose settings the case changes
  const char* data;
  std::uint8_t noParam;
  std::vector<std::uint16_t> tagged;  // in the order the caller tags them
  std::uint16_t chosen;
  std::int16_t groupFilter;
  Start start;
  // The first key answers the opening prompt and the second the scope prompt; an upload takes one
  // key only.
  const char* keys;
  MenuCall expected;
};

// Areas in list order; 20 belongs to every group.
class DataTextTest : public ActionTest {
 protected:
  // Area 5 stands last, so list order differs from numeric order and a sorted result would show up
  // as "+5 +12 ".
  DataTextTest() {
    Add(3, "Sunday", 0, 1);
    Add(12, "Games", 0, 2);
    Add(17, "Utilities", 0, 1);
    Add(20, "Everyone", AllGroups, 0);
    Add(5, "Music", 0, 2);
  }
};

// Tagged and group scopes add "+", the number and a blank for each area, while a single area is
// added bare: "+12 +5 " against "abc 12". Data that isn't empty gets one blank after it. NoParam
// drops the selection but keeps that blank, so "abc" sends "abc " and empty data sends an empty
// text. An upload adds no blank at all.
const DataTextCase dataTextCases[] = {
    {"tagged scope ends with a blank",
     &ActionSettings::SendAction,
     "",
     0,
     {17, 3},
     3,
     1,
     Start::Transfer,
     "dT",
     {32, "+3 +17 "}},
    {"data, blank, then the tagged areas",
     &ActionSettings::SendAction,
     "abc",
     0,
     {3, 17},
     12,
     -1,
     Start::Transfer,
     "Dt",
     {32, "abc +3 +17 "}},
    {"area scope",
     &ActionSettings::KeywordAction,
     "abc",
     0,
     {},
     12,
     2,
     Start::Search,
     "ka",
     {35, "abc 12"}},
    {"NoParam with data",
     &ActionSettings::KeywordAction,
     "abc",
     1,
     {3},
     12,
     2,
     Start::Search,
     "KT",
     {35, "abc "}},
    {"NoParam without data",
     &ActionSettings::FilenameAction,
     "",
     1,
     {},
     12,
     2,
     Start::Search,
     "fA",
     {36, ""}},
    {"upload sends its data unchanged",
     &ActionSettings::ReceiveAction,
     "/up load",
     0,
     {3},
     12,
     1,
     Start::Transfer,
     "u",
     {33, "/up load"}},
    {"upload with empty data",
     &ActionSettings::ReceiveAction,
     "",
     0,
     {},
     12,
     1,
     Start::Transfer,
     "U",
     {33, ""}},
    {"ignore scope is one asterisk",
     &ActionSettings::KeywordAction,
     "",
     0,
     {},
     12,
     -1,
     Start::Search,
     "ki",
     {35, "*"}},
    {"group scope takes the AllGroups area",
     &ActionSettings::FilenameAction,
     "",
     0,
     {},
     3,
     1,
     Start::Search,
     "Fg",
     {36, "+3 +17 +20 "}},
    {"tagged areas of hidden groups, in list order",
     &ActionSettings::KeywordAction,
     "",
     0,
     {5, 12},
     3,
     1,
     Start::Search,
     "kt",
     {35, "+12 +5 "}},
    {"download of one area",
     &ActionSettings::SendAction,
     "abc",
     0,
     {},
     5,
     2,
     Start::Transfer,
     "da",
     {32, "abc 5"}},
};

TEST_F(DataTextTest, EachActionSendsItsComposedText) {
  for (const DataTextCase& c : dataTextCases) {
    SCOPED_TRACE(c.name);
    // Fresh settings for each case, so the data and NoParam of the one before don't carry over.
    context.actions = ActionSettings{};
    MenuAction& action = context.actions.*c.record;
    CopyText(action.Data, c.data);
    action.NoParam = c.noParam;
    // One call for each number, since Tag takes an initializer list and a vector doesn't convert
    // to one.
    for (std::uint16_t number : c.tagged) Tag({number});
    host.menuCalls.clear();
    // The keys are queued before the action runs, as it reads them while it works.
    host.Type(c.keys);

    if (c.start == Start::Transfer) {
      TransferFiles(context, list, Entry(c.chosen), c.groupFilter);
    } else {
      SearchFiles(context, list, Entry(c.chosen), c.groupFilter);
    }

    EXPECT_EQ(host.menuCalls, std::vector<MenuCall>{c.expected});
    // A leftover key would mean that the action asked fewer questions than the case expects.
    EXPECT_TRUE(host.ScriptDone());
    // The action leaves the tags as they were.
    EXPECT_EQ(context.taggedCount, static_cast<std::int16_t>(c.tagged.size()));
    for (std::uint16_t number : c.tagged) {
      CatalogueEntry& area = Entry(number);
      EXPECT_NE(area.flags & Tagged, 0);
      // All cases share one list, so the tags are taken off again. The bit is cleared before
      // UpdateTagLook, which then lowers the count back to 0 for the next case.
      area.flags &= ~Tagged;
      UpdateTagLook(context, area);
    }
  }
}

TEST_F(DataTextTest, EditTagsRunsItsFunctionWithTheDataAsStored) {
  for (const char* data : {"", "/E tagged"}) {
    SCOPED_TRACE(data);
    host.menuCalls.clear();
    // The output of both rounds collects in one host, so the mark limits the check to this round.
    std::size_t mark = host.Mark();
    CopyText(context.actions.EditTagsAction.Data, data);
    RunEditTags(context);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(host.menuCalls, (std::vector<MenuCall>{{68, data}}));
    EXPECT_EQ(host.Since(mark), "");  // nothing asked first
  }
}

}  // namespace
}  // namespace quibe::testing
