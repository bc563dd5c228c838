// The real program run twice side by side on the demo board, once with --plain-output and
// once through its model of the caller's screen, with the same keys: after every key the
// two screens libvterm renders come to be the same, cell for cell and cursor, in both
// character sets, every cell on black or the bar's blue, never the terminal's own background;
// and the model's run sends fewer bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/screen_difference.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

const std::string Up = "\x1b[A";
const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";

struct Step {
  std::string keys;
  std::string shown;  // a text on the screen once the key is answered
};

// The scenarios of the end-to-end tests, as one walk: the group list, an area list with
// moves, tags, page changes and a redraw, help, the search prompts and a match, the list of
// all areas, and the way out.
const std::vector<Step>& Walk() {
  static const std::vector<Step> steps = {
      {Down, "Select a group:"},
      {Down + Up + Down, "Select a group:"},
      {"\r", "(File areas)"},
      {Down + Down + Down, "(Groups)"},
      {" ", "(Groups)"},
      {Down + " ", "(Groups)"},
      {Right, "(Groups)"},
      {Right, "(Groups)"},
      {Left, "(Groups)"},
      {"R", "(Groups)"},
      {"\x1b[4~", "(Groups)"},
      {"\x1b[1~", "(Groups)"},
      {"H", "More (1/2)"},
      {"\r", "continue"},
      {"\r", "(Groups)"},
      {"S", "Select search mode"},
      {"A", "Enter search string"},
      {"bbs\r", "to toggle tag"},
      {"\x1b", "(Groups)"},
      {"G", "Select a group:"},
      {"I", "(File areas)"},
  };
  return steps;
}

// The first cell on the terminal's own background, or "" when the whole screen has the
// colours the host sends: black, the design's, and the bar's blue.
std::string CellOnTheTerminalsBackground(const VtermScreen& screen) {
  for (int row = 1; row <= VtermScreen::Rows; ++row) {
    for (int column = 1; column <= VtermScreen::Columns; ++column) {
      if (screen.Cell(column, row).background == -1) {
        return "cell " + std::to_string(row) + ";" + std::to_string(column);
      }
    }
  }
  return "";
}

class ModelBesidePlain : public ::testing::TestWithParam<bool> {
 protected:
  std::unique_ptr<PtySession> Start(bool plain) {
    const bool utf8 = GetParam();
    PtySession::Launch launch;
    launch.arguments = {"--demo", "--charset", utf8 ? "utf8" : "cp437"};
    if (plain) launch.arguments.push_back("--plain-output");
    launch.utf8 = utf8;
    launch.environment.push_back("TMPDIR=" + tmp.path);
    return std::make_unique<PtySession>(launch);
  }

  TempDir tmp;
};

TEST_P(ModelBesidePlain, EveryKeyLeavesTheSameScreen) {
  auto plain = Start(true);
  auto modelled = Start(false);
  // The plain run shows the text, then the modelled run shows the same screen; the plain
  // run's screen may still be on its way, so both are read while waiting.
  const auto readPlain = [&] { plain->WaitUntil([] { return false; }, 1ms); };
  const auto expectSameScreens = [&](const std::string& keys, const std::string& shown) {
    ASSERT_TRUE(plain->WaitUntil([&] { return plain->Screen().find(shown) != std::string::npos; }))
        << "after " << keys << ", no \"" << shown << "\" on the plain run's screen:\n"
        << plain->Screen();
    EXPECT_TRUE(modelled->WaitUntil([&] {
      readPlain();
      return ScreenDifference(plain->Terminal(), modelled->Terminal()).empty();
    })) << "after "
        << keys << ": " << ScreenDifference(plain->Terminal(), modelled->Terminal()) << "\nplain:\n"
        << plain->Screen() << "through the model:\n"
        << modelled->Screen();
    EXPECT_EQ(CellOnTheTerminalsBackground(plain->Terminal()), "") << "after " << keys;
    EXPECT_EQ(CellOnTheTerminalsBackground(modelled->Terminal()), "") << "after " << keys;
  };
  expectSameScreens("", "Select a group:");
  for (const Step& step : Walk()) {
    if (HasFailure()) return;
    plain->Send(step.keys);
    modelled->Send(step.keys);
    expectSameScreens(step.keys, step.shown);
  }
  // The way out: the module clears the screen, and both runs end on the cleared screen.
  plain->Send("\x1b");
  modelled->Send("\x1b");
  EXPECT_EQ(plain->WaitForExit(10s), 0);
  EXPECT_EQ(modelled->WaitForExit(10s), 0);
  const auto cleared = [](const PtySession& s) {
    return s.Row(1).empty() && s.CursorRow() == 1 && s.CursorColumn() == 1;
  };
  EXPECT_TRUE(plain->WaitUntil([&] { return cleared(*plain); })) << plain->Screen();
  EXPECT_TRUE(modelled->WaitUntil([&] {
    readPlain();
    return ScreenDifference(plain->Terminal(), modelled->Terminal()).empty();
  })) << ScreenDifference(plain->Terminal(), modelled->Terminal());
  EXPECT_LT(modelled->Transcript().size(), plain->Transcript().size());
}

INSTANTIATE_TEST_SUITE_P(Charsets, ModelBesidePlain, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Utf8" : "Cp437"; });

}  // namespace

}  // namespace quibe::testing
