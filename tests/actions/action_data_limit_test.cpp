// A selection that outgrows the action data's 2,047 characters.
#include <cstring>
#include <string>

#include "actions/menu_actions.h"
#include "support/fixed_text.h"
#include "tests/actions/action_fixture.h"

namespace quibe::testing {
namespace {

constexpr std::size_t ActionDataLimit = ActionDataSize - 1;

// 400 areas numbered from 10000, all of group 1 and all tagged: every piece "+1xxxx " has
// 7 characters, so only some 290 of them fit.
class ActionDataLimitTest : public ActionTest {
 protected:
  ActionDataLimitTest() {
    for (std::uint16_t n = 10000; n < 10400; ++n) {
      Add(n, "Overflow");
      Tag({n});
    }
  }
};

// The first count pieces of the selection, after the data and its blank.
std::string Expected(const char* data, int count) {
  std::string text = data[0] != '\0' ? std::string(data) + " " : "";
  for (int i = 0; i < count; ++i) text += "+" + std::to_string(10000 + i) + " ";
  return text;
}

TEST_F(ActionDataLimitTest, StopsBeforeThePieceThatDoesNotFit) {
  struct Limit {
    const char* data;
    SearchScope scope;
    int wholePieces;  // how many pieces fit
  };
  const Limit limits[] = {
      {"", ScopeTagged, 292},     // 2,044 characters; one more would make 2,051
      {"ab", ScopeTagged, 292},   // "ab " and 292 pieces fill all 2,047 exactly
      {"abc", ScopeTagged, 291},  // 2,041; one more would make 2,048
      {"", ScopeGroup, 292},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(std::string(limit.data) + (limit.scope == ScopeGroup ? " group" : " tagged"));
    host.menuCalls.clear();
    CopyText(context.actions.FilenameAction.Data, limit.data);
    RunScopedAction(context, context.actions.FilenameAction, list, Entry(10000), 1, limit.scope);

    ASSERT_EQ(host.menuCalls.size(), 1u);
    const std::string& sent = host.menuCalls[0].data;
    EXPECT_LE(sent.size(), ActionDataLimit);
    EXPECT_EQ(sent, Expected(limit.data, limit.wholePieces));
    EXPECT_EQ(std::strlen(context.actionData), sent.size());
  }
}

TEST_F(ActionDataLimitTest, EachActionStartsTheTextAfresh) {
  RunScopedAction(context, context.actions.SendAction, list, Entry(10000), 1, ScopeTagged);
  RunScopedAction(context, context.actions.SendAction, list, Entry(10007), 1, ScopeArea);
  ASSERT_EQ(host.menuCalls.size(), 2u);
  EXPECT_EQ(host.menuCalls[1], (MenuCall{32, "10007"}));
}

}  // namespace
}  // namespace quibe::testing
