// Start-up order, early ends and the end sequence of one run.

#include <gtest/gtest.h>

#include "host/caller_gone.h"
#include "tests/driver/driver_fixture.h"
#include "tests/host/temp_dir.h"
#include "ui/screen_layout.h"

namespace quibe::testing {
namespace {

using ModuleMainTest = DriverTest;

// Takes the host as a parameter because several tests run on a second host with its own directory.
std::string ActivityPathOf(const ScriptedHost& host) {
  return host.dir.path + "/USERDOES." + std::to_string(host.node);
}

TEST_F(ModuleMainTest, RefusesACallerWithoutAnsiAndChangesNothing) {
  WriteBoard(SmallBoard);
  // This value lacks 0x0002, which every starting value in SetsTheBitOfValue8WhateverTheFlagsWere
  // has.
  host.user.optionFlags = 0x0100;
  host.Type("x\r");
  // The refusal comes before the rest of start-up: the flags stay as they were, nothing is
  // allocated, and no activity file is left although -u is given.
  EXPECT_EQ(Run({"-u"}), 1);
  EXPECT_EQ(host.output,
            "The Quibe requires an ANSI terminal.\n"
            "Please, enable your ANSI emulation and try again.\n"
            "Press (Enter) to continue...\t");
  EXPECT_TRUE(host.ScriptDone());  // the wait for Enter took the keys
  EXPECT_EQ(host.user.optionFlags, 0x0100u);
  EXPECT_FALSE(FileExists(ActivityPathOf(host)));
  EXPECT_FALSE(host.HandlerInstalled());
  EXPECT_EQ(context.memory.allocations, 0);
}

TEST_F(ModuleMainTest, TheEntryHandsTheHostZeroWhateverTheResult) {
  // Without flags the caller is refused, for which ModuleMain gives 1, yet the entry gives 0.
  host.user.optionFlags = 0;
  host.Type("\r");
  const char* argv[] = {"QUIBE.PEX"};
  EXPECT_EQ(QuibeEntry(host, 1, argv), 0);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(ModuleMainTest, SetsTheBitOfValue8WhateverTheFlagsWere) {
  // The bit is added, not flipped: 0x02 becomes 0x0A, 0x0A stays as it is and 0xFFFFFFF7 becomes
  // 0xFFFFFFFF.
  for (std::uint32_t before : {0x00000002u, 0x0000000Au, 0xFFFFFFF7u}) {
    SCOPED_TRACE(before);
    ScriptedHost caller;
    ModuleContext run(caller);
    caller.user.optionFlags = before;
    const char* argv[] = {"QUIBE.PEX"};  // no catalogue: the run ends at once
    EXPECT_EQ(ModuleMain(run, 1, argv), 0);
    EXPECT_EQ(caller.user.optionFlags, before | 0x0008u);
  }
}

TEST_F(ModuleMainTest, AMissingCatalogueFileEndsTheRunWithTheScreenReset) {
  struct Case {
    const char* missing;
    std::vector<std::string> words;
  } cases[] = {
      {"FGROUPS.PB", {}},
      {"FGROUPS.PB", {"-u"}},
      {"FILECFG.PRO", {"-u"}},
      {"FILECFG.PRO", {"-a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.missing) + (c.words.empty() ? "" : " " + c.words[0]));
    // A new host and context for each case, so that output and live allocations start from
    // nothing.
    ScriptedHost caller;
    ModuleContext run(caller);
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(SmallBoard, "board", caller.dir.path, error)) << error;
    std::remove((caller.dir.path + "/" + c.missing).c_str());
    std::vector<const char*> argv = {"QUIBE.PEX"};
    for (const std::string& word : c.words) argv.push_back(word.c_str());
    EXPECT_EQ(ModuleMain(run, static_cast<int>(argv.size()), argv.data()), 0);
    // The reset alone: no part of a list was drawn before the run ended.
    EXPECT_EQ(caller.output, ScreenReset);
    EXPECT_FALSE(caller.HandlerInstalled());
    EXPECT_FALSE(FileExists(ActivityPathOf(caller)));
    EXPECT_EQ(run.memory.live, 0);
  }
}

// -a skips the group list and -g shows no areas, so the two together leave nothing to show.
TEST_F(ModuleMainTest, OptionsAAndGTogetherEndTheRunAtOnce) {
  WriteBoard(SmallBoard);
  EXPECT_EQ(Run({"-ag"}), 0);
  EXPECT_EQ(host.output, ScreenReset);
  EXPECT_TRUE(host.menuCalls.empty());
  EXPECT_EQ(context.memory.live, 0);
}

TEST_F(ModuleMainTest, SettingsAndHelpAreNamedAfterTheModuleUnlessFNamesAnother) {
  WriteBoard(SmallBoard);
  WriteBytes(host.PathOf("QUIBE.INI"), "[Colors]\nBracket=11\n");
  WriteBytes(host.PathOf("OTHER.INI"), "[Colors]\nBracket=12\n");

  host.Type("h\x1b").Idle(9);
  EXPECT_EQ(Run(), 0);
  // The setting is decimal and goes out as one raw byte before the bracket: 11 is 0x0b, and 12
  // further down is 0x0c.
  EXPECT_NE(host.output.find("\x0b[\x03"), std::string::npos);  // QUIBE.INI's bracket colour
  ASSERT_EQ(host.menuCalls.size(), 1u);
  EXPECT_EQ(host.menuCalls[0], (MenuCall{45, host.dir.path + "\\QUIBE.HLP"}));

  ScriptedHost caller;
  ModuleContext run(caller);
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(SmallBoard, "board", caller.dir.path, error)) << error;
  caller.Type("\x1b").Idle(9);
  std::string settings = host.PathOf("OTHER.INI");
  // This path still points into the first host's directory, where QUIBE.INI with Bracket=11 lies
  // ready to be picked up, so only -f can account for the 12.
  std::string module = modulePath();
  const char* argv[] = {module.c_str(), "-f", settings.c_str()};
  EXPECT_EQ(ModuleMain(run, 3, argv), 0);
  EXPECT_NE(caller.output.find("\x0c[\x03"), std::string::npos);  // OTHER.INI's
  EXPECT_EQ(caller.output.find("\x0b[\x03"), std::string::npos);
}

TEST_F(ModuleMainTest, TheActivityFileStandsWhileTheListsAreShownAndGoesAtTheEnd) {
  WriteBoard(SmallBoard);
  host.node = 7;
  std::string seen;
  // The help call lets the test look at the file in mid-run, as it is gone once Run returns.
  host.onMenuFunction = [&](std::int16_t, const std::string&) {
    seen = ReadBytes(ActivityPathOf(host));
  };
  host.Type("h\x1b").Idle(9);
  EXPECT_EQ(Run({"-u"}), 0);
  EXPECT_EQ(seen, "Browsing in Quibe 2.00");
  EXPECT_FALSE(FileExists(ActivityPathOf(host)));
}

TEST_F(ModuleMainTest, ACallerWhoHangsUpStillGetsTheWholeEndSequence) {
  WriteBoard(SmallBoard);
  Press(KeyDown);  // then the script runs out: the caller is gone
  // CallerGone passes out of ModuleMain, so the end sequence has to run on the way out and not
  // just after a normal return.
  EXPECT_THROW(Run({"-u"}), CallerGone);
  EXPECT_FALSE(host.HandlerInstalled());
  EXPECT_FALSE(FileExists(ActivityPathOf(host)));
  EXPECT_EQ(context.memory.live, 0);
  EXPECT_TRUE(host.output.ends_with(ScreenReset));
}

// Every allocation that start-up makes fails in turn: the end sequence runs each time and
// nothing leaks. The small board shows 3 groups and 5 areas to this caller.
TEST_F(ModuleMainTest, EveryFailedAllocationOfStartUpEndsTheRunCleanly) {
  WriteBoard(SmallBoard);
  constexpr int Groups = 3, Areas = 5;
  // One allocation ahead of the groups, one per group, one ahead of the areas and one per area: 10
  // in all. The loop goes on to 11, where nothing fails.
  constexpr int Allocations = 1 + Groups + 1 + Areas;
  for (int n = 1; n <= Allocations + 1; ++n) {
    SCOPED_TRACE(n);
    ScriptedHost caller;
    ModuleContext run(caller);
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(SmallBoard, "board", caller.dir.path, error)) << error;
    run.memory.failAt = n;
    caller.Type("\x1b").Idle(9);
    const char* argv[] = {"QUIBE.PEX", "-u"};
    // A failure of allocation 1 or 5, the single ones ahead of the groups and the areas, gives 1.
    // A failure at 2 to 4 or 6 to 10 gives 0, as does the full run.
    std::int16_t expected = (n == 1 || n == 1 + Groups + 1) ? 1 : 0;
    EXPECT_EQ(ModuleMain(run, 2, argv), expected);
    EXPECT_FALSE(caller.HandlerInstalled());
    EXPECT_FALSE(FileExists(ActivityPathOf(caller)));
    EXPECT_EQ(run.memory.live, 0);
    EXPECT_TRUE(caller.output.ends_with(ScreenReset));
    // Only the run that no allocation failed reaches the list and reads the Escape.
    EXPECT_EQ(caller.ScriptDone(), n > Allocations);
  }
}

}  // namespace
}  // namespace quibe::testing
