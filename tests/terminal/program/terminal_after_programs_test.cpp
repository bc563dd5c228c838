// A program run for the caller (here one mapped to a menu function) that leaves the terminal
// changed: a scroll region, a line-drawing character set, insert mode and the like. The screen
// drawn after it is the one drawn before it, cell for cell, with the screen model and without.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/screen_difference.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr int Blue = 4;
constexpr const char* Ran = "PROGRAM RAN";

// The list is whole once its last bytes have put the cursor back on the bar (row 3): a read
// can end after the prompt row and before that move.
bool ListShown(const PtySession& session) {
  return session.Row(24).find("(Space)") != std::string::npos &&
         session.Cell(1, 3).background == Blue && session.CursorRow() == 3;
}

class TerminalAfterPrograms : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", dir.path, error)) << error;
  }

  // A session whose function 31 (Enter on an area) runs a program that writes leftovers.
  std::unique_ptr<PtySession> StartWith(const std::string& leftovers, bool plain) {
    const std::string program = dir.path + "/leaves-it-changed";
    WriteBytes(program, "#!/bin/sh\nprintf '" + std::string(Ran) + "\\n" + leftovers + "'\n");
    chmod(program.c_str(), 0755);
    const std::string config = dir.path + "/quibe-host.ini";
    WriteBytes(config, "[Host]\nCharset = utf8\n[Functions]\n31 = " + program + "\n");
    PtySession::Launch launch;
    launch.arguments = {"--config", config,     "--system-dir",
                        dir.path,   "--module", dir.path + "/QUIBE"};
    if (plain) launch.arguments.push_back("--plain-output");
    launch.arguments.insert(launch.arguments.end(), {"--", "-a"});
    launch.stderrPath = dir.path + "/stderr";
    return std::make_unique<PtySession>(launch);
  }
};

TEST_F(TerminalAfterPrograms, TheNextScreenIsDrawnAsIfNoProgramHadChangedTheTerminal) {
  const struct {
    const char* what;
    const char* leftovers;  // printf's format: octal escapes
  } cases[] = {
      {"a scroll region", "\\033[3;12r"},
      {"a scroll region in origin mode", "\\033[3;12r\\033[?6h"},
      {"line drawing in G0", "\\033(0"},
      {"line drawing in G1, shifted out", "\\033)0\\016"},
      {"insert mode", "\\033[4h"},
      {"attributes", "\\033[1;4;5;7m"},
      {"no auto-wrap", "\\033[?7l"},
      {"new-line mode", "\\033[20h"},
      {"a hidden cursor", "\\033[?25l"},
      {"a reversed screen", "\\033[?5h"},
      {"mouse reports", "\\033[?1000h"},
      {"all of them",
       "\\033[3;12r\\033[?6h\\033(0\\033)0\\016\\033[4h\\033[1;7m\\033[?7l\\033[20h"
       "\\033[?25l\\033[?5h\\033[?1000h"},
  };
  for (const bool plain : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (plain ? ", plain output" : ", modelled output"));
      auto session = StartWith(c.leftovers, plain);
      ASSERT_TRUE(session->WaitUntil([&] { return ListShown(*session); }))
          << session->Screen() << ReadBytes(dir.path + "/stderr");
      // The screen before the program, as a terminal that never ran it shows it.
      VtermScreen before;
      before.Input(session->Transcript());
      const std::size_t sent = session->Transcript().size();
      session->Send("\r");
      const bool same = session->WaitUntil(
          [&] {
            return session->Transcript().find(Ran, sent) != std::string::npos &&
                   ScreenDifference(before, session->Terminal()).empty();
          },
          5s);
      EXPECT_TRUE(same) << ScreenDifference(before, session->Terminal()) << "\n"
                        << session->Screen();
      const VtermScreen::Modes& modes = session->Terminal().ReportedModes();
      EXPECT_TRUE(modes.cursorVisible);
      EXPECT_FALSE(modes.screenReversed);
      EXPECT_FALSE(modes.reportsMouse);
      // Auto-wrap: a character past the last column goes to the next row. New-line mode off:
      // a line feed keeps the column.
      session->WriteToTerminal("\033[1;80HAB\033[5;5H\nC");
      EXPECT_EQ(session->Cell(1, 2).text, "B") << session->Screen();
      EXPECT_EQ(session->Cell(5, 6).text, "C") << session->Screen();
    }
  }
}

}  // namespace

}  // namespace quibe::testing
