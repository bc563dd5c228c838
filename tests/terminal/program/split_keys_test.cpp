// The real program under a pseudo-terminal, with keys whose bytes arrive apart, as a slow
// line brings them: each byte within the module's wait of nine ticks (0.49 s) after the one
// before is still part of its key, and an Escape then a letter are two keys. The pauses are
// half that wait, so that a loaded machine keeps them inside it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr auto Pause = 250ms;
constexpr int Blue = 4;

bool HighlightOn(const PtySession& session, int row) {
  return session.Cell(1, row).background == Blue && session.Cell(6, row).background == Blue &&
         session.Cell(7, row).background != Blue;
}

class SplitKeys : public ::testing::Test {
 protected:
  // The demo, opened at the group list (six groups, on rows 3 to 8).
  std::unique_ptr<PtySession> StartDemo() {
    PtySession::Launch launch;
    launch.arguments = {"--demo", "--charset", "utf8"};
    launch.environment.push_back("TMPDIR=" + tmp.path);
    auto session = std::make_unique<PtySession>(launch);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    EXPECT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 3); }));
    return session;
  }

  // Each piece, then a pause before the next.
  static void SendApart(PtySession& session, const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i != 0) std::this_thread::sleep_for(Pause);
      session.Send(pieces[i]);
    }
  }

  TempDir tmp;  // TMPDIR of the program: where --demo puts its board
};

TEST_F(SplitKeys, CursorAndEditingKeysByteByByteMoveTheBar) {
  auto session = StartDemo();
  struct Step {
    const char* what;
    std::vector<std::string> pieces;
    int row;  // where the bar is afterwards
  };
  const Step steps[] = {
      {"Down, Escape apart", {"\x1b", "[B"}, 4},
      {"Down, a byte at a time", {"\x1b", "[", "B"}, 5},
      {"End (vt220), a byte at a time", {"\x1b", "[", "4", "~"}, 8},
      {"Up (application mode), a byte at a time", {"\x1b", "O", "A"}, 7},
      {"Home (application mode), a byte at a time", {"\x1b", "O", "H"}, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    SendApart(*session, step.pieces);
    EXPECT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, step.row); }))
        << session->Screen();
    EXPECT_FALSE(session->WaitForExit(0ms).has_value());
  }
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

// At the transfer prompt Escape leaves the prompt, and the key after it is a key of the
// area list: S starts the search, Down moves the bar.
TEST_F(SplitKeys, EscapeThenAnotherKeyAreTwoKeys) {
  auto session = StartDemo();
  session->Send("\x1b[B\r");  // the programming group's areas, the bar on row 3
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("t");
  ASSERT_TRUE(session->WaitForText(24, "Transfer files:")) << session->Screen();
  session->Send("\x1bs");
  ASSERT_TRUE(session->WaitForText(24, "Select search mode")) << session->Screen();

  session->Send("\x1bt");  // out of the search prompt, and into the transfer prompt again
  ASSERT_TRUE(session->WaitForText(24, "Transfer files:")) << session->Screen();
  SendApart(*session, {"\x1b", "s"});
  ASSERT_TRUE(session->WaitForText(24, "Select search mode")) << session->Screen();

  session->Send("\x1bt");
  ASSERT_TRUE(session->WaitForText(24, "Transfer files:")) << session->Screen();
  SendApart(*session, {"\x1b", "\x1b[B"});
  ASSERT_TRUE(session->WaitUntil([&] {
    return HighlightOn(*session, 4) && session->Row(24).find("(Space)") != std::string::npos;
  })) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

}  // namespace

}  // namespace quibe::testing
