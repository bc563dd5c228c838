/*
 * Checks how a companion file's name is formed from a source path, and what ReadSettings makes of
 * the text in a settings file. The settings tests share a fixture: SetUp spoils the actions and
 * colours, Read writes the given text into the host's temporary directory and parses it, and
 * ExpectAction and ColorsOf compare the outcome. CountingHost sits between ReadSettings and the
 * disk, so a test can also tell how often the file was opened.
 */
#include "driver/module_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/host/scripted_host.h"

namespace quibe {
namespace {

using testing::ScriptedHost;
using testing::WriteBytes;

// The table pins down one rule: a dot with at most three characters after it, none of them a
// separator, is replaced together with what follows it; otherwise the extension is appended.
// "BROWSE.P" becomes "BROWSE.INI", but "BROWSE.PEXE" has four characters after its dot and becomes
// "BROWSE.PEXE.INI".
TEST(BuildModuleFileNameTest, ReplacesOrAppendsTheExtension) {
  struct Case {
    std::string source;
    const char* extension;
    std::string expected;
  };
  // With ".INI" the 85-letter stem makes 89 characters, so the cut removes the whole extension;
  // the 77-letter stem makes 81 and keeps ".I". The 75-letter row makes exactly 79 and must come
  // through whole.
  const std::string longStem(85, 'p');
  const std::string stem77(77, 'q');
  const Case cases[] = {
      {"C:\\BBS\\PEX\\BROWSE.PEX", ".INI", "C:\\BBS\\PEX\\BROWSE.INI"},
      {"C:\\BBS\\PEX\\BROWSE.PEX", ".HLP", "C:\\BBS\\PEX\\BROWSE.HLP"},
      {"BROWSE", ".INI", "BROWSE.INI"},
      {"BROWSE.", ".INI", "BROWSE.INI"},
      {"BROWSE.P", ".INI", "BROWSE.INI"},
      {"C:\\BBS.V2\\BROWSE", ".INI", "C:\\BBS.V2\\BROWSE.INI"},
      {"/bbs/x.y/browse", ".INI", "/bbs/x.y/browse.INI"},
      {"/bbs/a.b/c", ".INI", "/bbs/a.b/c.INI"},  // ".b/c" is short but holds a separator
      {"BROWSE.PEXE", ".INI", "BROWSE.PEXE.INI"},
      {"", ".INI", ".INI"},
      // Too long: the name is formed first, then cut to 79 characters.
      {longStem + ".PEX", ".INI", longStem.substr(0, 79)},
      {stem77 + ".PEX", ".INI", stem77 + ".I"},
      {std::string(75, 'r') + ".PEX", ".INI", std::string(75, 'r') + ".INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("source: " + c.source);
    char destination[PathSize];
    // Filled with a visible character so that a missing terminator cannot hide behind memory that
    // happened to be zero.
    std::memset(destination, '#', sizeof destination);
    EXPECT_EQ(BuildModuleFileName(destination, c.source.c_str(), c.extension), destination);
    EXPECT_EQ(std::string(destination), c.expected);
  }
}

// Counts how often the settings file is opened: one open per read.
class CountingHost : public ScriptedHost {
 public:
  std::FILE* OpenFile(const char* name, const char* mode) override {
    // Counted before the open is tried, so lookups in a missing file count too.
    ++opens;
    return ScriptedHost::OpenFile(name, mode);
  }
  int opens = 0;
};

void ExpectAction(const MenuAction& action, std::int16_t function, std::uint8_t noParam,
                  const char* data) {
  EXPECT_EQ(action.Function, function);
  EXPECT_EQ(action.NoParam, noParam);
  EXPECT_STREQ(action.Data, data);
}

// Lists the colours in the order the [Colors] test writes them, so one vector comparison covers
// all nine and a swapped pair shows.
std::vector<int> ColorsOf(const ColorSettings& c) {
  return {c.Bracket,    c.Digits,  c.LeadDot, c.FillDot,  c.NameText,
          c.TaggedText, c.FlagOne, c.FlagTwo, c.FlagThree};
}

class ReadSettingsTest : public ::testing::Test {
 protected:
  // Starts from values unlike every default, so a setting left alone shows.
  void SetUp() override {
    for (MenuAction* action :
         {&actions.KeywordAction, &actions.FilenameAction, &actions.ListAction, &actions.SendAction,
          &actions.ReceiveAction, &actions.EditTagsAction}) {
      *action = MenuAction{"stale", 0, -5};
    }
    colors = ColorSettings{99, 99, 99, 99, 99, 99, 99, 99, 99};
  }
  void Read(const std::string& fileText) {
    // Empty text writes no file at all: Read("") tests a missing file, not an empty one.
    if (!fileText.empty()) WriteBytes(host.PathOf("QUIBE.INI"), fileText);
    ReadSettings(host, file, host.PathOf("QUIBE.INI").c_str(), actions, colors);
  }
  CountingHost host;
  SettingsFile file{};
  ActionSettings actions;
  ColorSettings colors;
};

TEST_F(ReadSettingsTest, NoFileGivesEveryDefault) {
  Read("");
  ExpectAction(actions.KeywordAction, 35, 0, "");
  ExpectAction(actions.FilenameAction, 36, 0, "");
  ExpectAction(actions.ListAction, 31, 0, "");
  ExpectAction(actions.SendAction, 32, 0, "");
  ExpectAction(actions.ReceiveAction, 33, 0, "");
  ExpectAction(actions.EditTagsAction, 68, 0, "");
  EXPECT_EQ(ColorsOf(colors), (std::vector<int>{4, 3, 2, 4, 7, 2, 2, 5, 1}));
  // Four actions look up Function, NoParam and Data (12), Receive and EditTags only Function and
  // Data (4), and the colours add 9: 12 + 4 + 9 = 25.
  EXPECT_EQ(host.opens, 25);  // one lookup per setting
}

TEST_F(ReadSettingsTest, ColorsOnlyFileLeavesTheActionsAtTheirDefaults) {
  Read(
      "[Colors]\n"
      "Bracket=11\nDigits=12\nLeadDot=13\nFillDot=14\nNameText=15\n"
      "TaggedText=16\nFlagOne=17\nFlagTwo=18\nFlagThree=19\n");
  EXPECT_EQ(ColorsOf(colors), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
  ExpectAction(actions.KeywordAction, 35, 0, "");
  ExpectAction(actions.FilenameAction, 36, 0, "");
  ExpectAction(actions.ListAction, 31, 0, "");
  ExpectAction(actions.SendAction, 32, 0, "");
  ExpectAction(actions.ReceiveAction, 33, 0, "");
  ExpectAction(actions.EditTagsAction, 68, 0, "");
}

TEST_F(ReadSettingsTest, EachActionReadsItsOwnSection) {
  Read(
      "[Keyword]\nFunction=1\nNoParam=True\nData=/K\n"
      "[Filename]\nFunction=2\nData=/F\n"
      "[List]\nNoParam=1\nData=/L\n"
      "[Send]\nFunction=4\nNoParam=False\n"
      "[Receive]\nFunction=5\nNoParam=True\nData=/R\n"
      "[EditTags]\nFunction=6\nNoParam=True\nData=/E\n"
      "[Colors]\nDigits=9\n");
  ExpectAction(actions.KeywordAction, 1, 1, "/K");
  ExpectAction(actions.FilenameAction, 2, 0, "/F");
  // [List] has no Function line, so the default 31 stands, and "1" counts as true just as "True"
  // does.
  ExpectAction(actions.ListAction, 31, 1, "/L");
  ExpectAction(actions.SendAction, 4, 0, "");
  // Receive and EditTags never read NoParam: it stays where it was.
  ExpectAction(actions.ReceiveAction, 5, 0, "/R");
  ExpectAction(actions.EditTagsAction, 6, 0, "/E");
  EXPECT_EQ(ColorsOf(colors), (std::vector<int>{4, 9, 2, 4, 7, 2, 2, 5, 1}));
}

TEST_F(ReadSettingsTest, NonNumbersGiveZeroAndBadBooleansTheDefault) {
  Read(
      "[Send]\nFunction=download\nNoParam=Yes\n"
      "[Colors]\nBracket=red\nDigits=\n");
  // "download" is present but not a number, so it gives 0 and not the default 32. "Yes" is not an
  // accepted boolean, so NoParam falls back to its default.
  ExpectAction(actions.SendAction, 0, 0, "");
  EXPECT_EQ(colors.Bracket, 0);
  // A key with nothing after the "=" also gives 0; only LeadDot, which is absent from the text,
  // gets its default.
  EXPECT_EQ(colors.Digits, 0);
  EXPECT_EQ(colors.LeadDot, 2);
}

TEST_F(ReadSettingsTest, LongDataIsCutTo127Characters) {
  const std::string data(150, 'd');
  Read("[List]\nData=" + data + "\n");
  EXPECT_EQ(std::string(actions.ListAction.Data), data.substr(0, 127));
}

}  // namespace
}  // namespace quibe
