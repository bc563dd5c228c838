// The scope question, the transfer and search-mode prompts: refusals, Escape and ignored keys.
#include <string>
#include <vector>

#include "actions/menu_actions.h"
#include "actions/search.h"
#include "tests/actions/action_fixture.h"
#include "ui/key_code.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

// Two entries, numbered 3 and 12, are there for the tests to act on; the tests pass entry 3 as the
// current one and tag entry 12, so a result shows which of the two was used.
class ScopeQuestionTest : public ActionTest {
 protected:
  ScopeQuestionTest() {
    Add(3, "Sunday");
    Add(12, "Games", 0, 2);
  }
  // Keys that no prompt of the actions answers to.
  void PressIgnoredKeys() {
    // Extended keys come first, then Enter, letters, a digit and a blank. Enter matters most here:
    // it releases a refusal message, yet at a prompt it must not pick a default.
    host.Extended(0x48).Extended(0x50).Extended(0x4B).Extended(0x47).Extended(0x52);
    host.Type("\rxq1 ");
  }
};

TEST_F(ScopeQuestionTest, AnswersByLetterInEitherCase) {
  struct Answer {
    const char* keys;
    std::int16_t groupFilter;
    bool tagged;
    SearchScope expected;
  };
  // A filter of -1 stands for no group. It is paired with T, A and I, which must work without one,
  // while G is only tried with 1 and 2.
  const Answer answers[] = {
      {"T", 1, true, ScopeTagged},   {"t", -1, true, ScopeTagged}, {"G", 1, false, ScopeGroup},
      {"g", 2, false, ScopeGroup},   {"A", -1, false, ScopeArea},  {"a", 1, true, ScopeArea},
      {"I", -1, false, ScopeIgnore}, {"i", 1, false, ScopeIgnore},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.keys);
    // Set on each pass, so a row without tags goes back to 0 after a row that had 1.
    context.taggedCount = answer.tagged ? 1 : 0;
    // Output piles up over the rows, so each is compared from its own mark. One prompt and nothing
    // more also shows that the answer is not echoed.
    std::size_t mark = host.Mark();
    host.Type(answer.keys);
    EXPECT_EQ(AskSearchScope(context, answer.groupFilter), answer.expected);
    EXPECT_EQ(host.Since(mark), Prompt(PromptScope));
  }
  PressEscape();
  EXPECT_EQ(AskSearchScope(context, 1), ScopeCancel);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_TRUE(host.menuCalls.empty());
}

TEST_F(ScopeQuestionTest, IgnoresOtherKeysWithoutOutput) {
  PressIgnoredKeys();
  host.Type("a");
  EXPECT_EQ(AskSearchScope(context, 1), ScopeArea);
  EXPECT_EQ(host.output, Prompt(PromptScope));
}

// Both refusals hold the message until Enter, then ask again; Escape then ends the download
// without a host call.
TEST_F(ScopeQuestionTest, RefusesTaggedWithoutTagsAndGroupWithoutGroup) {
  host.Type("d");
  // The d has picked the download, so t answers the scope question. It is refused because nothing
  // is tagged, x is dropped and Enter brings the question back.
  host.Type("t").Type("x\r");  // the message waits for Enter and drops other keys
  // G is refused because the transfer is called with a filter of -1.
  host.Type("G\r");
  PressEscape();
  TransferFiles(context, list, Entry(3), -1);

  EXPECT_EQ(host.output, Prompt(PromptTransfer) + Prompt(PromptScope) + Message(NothingTagged) +
                             Prompt(PromptScope) + Message(NoGroup) + Prompt(PromptScope));
  EXPECT_TRUE(host.menuCalls.empty());
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(ScopeQuestionTest, AfterARefusalAnAllowedAnswerStillRuns) {
  Tag({12});
  // After d, g is refused for want of a group and Enter clears the message; t then runs. The call
  // names the tagged 12, not the current entry 3.
  host.Type("dg\rt");
  TransferFiles(context, list, Entry(3), -1);
  EXPECT_EQ(host.menuCalls, (std::vector<MenuCall>{{32, "+12 "}}));
}

TEST_F(ScopeQuestionTest, EveryEscapeEndsWithoutAHostCall) {
  struct EscapePath {
    const char* name;
    bool search;  // the search-mode prompt, else the transfer prompt
    const char* keysBefore;
    std::string output;
  };
  const EscapePath paths[] = {
      {"transfer prompt", false, "", Prompt(PromptTransfer)},
      {"scope question of a download", false, "D", Prompt(PromptTransfer) + Prompt(PromptScope)},
      {"search-mode prompt", true, "", Prompt(PromptSearchMode)},
      {"scope question of a file-name search", true, "f",
       Prompt(PromptSearchMode) + Prompt(PromptScope)},
      {"scope question of a keyword search", true, "K",
       Prompt(PromptSearchMode) + Prompt(PromptScope)},
  };
  for (const EscapePath& path : paths) {
    SCOPED_TRACE(path.name);
    // NoParam does not skip the question.
    context.actions.SendAction.NoParam = 1;
    context.actions.KeywordAction.NoParam = 1;
    std::size_t mark = host.Mark();
    // These go in before the path's own key, so they meet the first prompt, and the expected
    // output has nothing for them.
    PressIgnoredKeys();
    host.Type(path.keysBefore);
    PressEscape();
    if (path.search) {
      SearchFiles(context, list, Entry(3), 1);
    } else {
      TransferFiles(context, list, Entry(3), 1);
    }
    EXPECT_EQ(host.Since(mark), path.output);
    EXPECT_TRUE(host.ScriptDone());
  }
  EXPECT_TRUE(host.menuCalls.empty());
}

TEST_F(ScopeQuestionTest, AreaModeAsksNoScope) {
  // The x is ignored, A picks the area mode and the empty line answers the one line request.
  host.Type("xA").Line("");
  SearchFiles(context, list, Entry(3), 1);
  EXPECT_EQ(host.output.find(PromptLines[PromptScope]), std::string::npos);
  EXPECT_EQ(host.lineRequests, std::vector<std::string>{"max=50 mode=128"});
  EXPECT_TRUE(host.ScriptDone());
}

}  // namespace
}  // namespace quibe::testing
