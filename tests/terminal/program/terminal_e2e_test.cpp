// The real quibe program on a pseudo-terminal of 80 by 24, its screen rendered by libvterm.
// Waits are for screen conditions with generous deadlines; the only time limits asserted are
// "gone within a second" ones, checked with 3 seconds of slack for loaded machines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr auto GoneDeadline = 3s;  // "within a second", with slack
constexpr int Blue = 4;

const std::string Down = "\x1b[B";
const std::string Escape = "\x1b";

// The demo's board description, built into a directory the test can look into.
void BuildDemoBoard(const std::string& directory) {
  std::string error;
  const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
  ASSERT_FALSE(description.empty());
  ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", directory, error)) << error;
}

bool HighlightOn(const PtySession& session, int row) {
  return session.Cell(1, row).background == Blue && session.Cell(6, row).background == Blue &&
         session.Cell(7, row).background != Blue;
}

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A row of the module's screen is 79 columns wide: column 79 written, column 80 never.
bool FillsColumns(const PtySession& session, int row) {
  return session.Cell(79, row).text != " " && session.Cell(80, row).text == " ";
}

class TerminalSession : public ::testing::Test {
 protected:
  TempDir files;
  std::string LogPath() const { return files.path + "/quibe.log"; }

  std::unique_ptr<PtySession> Start(std::vector<std::string> arguments,
                                    std::string stderrPath = "") {
    PtySession::Launch launch;
    launch.arguments = std::move(arguments);
    launch.stderrPath = std::move(stderrPath);
    // The demo board goes into a directory of the test's own, so its removal can be seen.
    launch.environment.push_back("TMPDIR=" + tmp.path);
    return std::make_unique<PtySession>(launch);
  }

  // The demo, opened at the group list.
  std::unique_ptr<PtySession> StartDemo(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--demo", "--charset", "utf8", "--log", LogPath()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto session = Start(arguments);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    return session;
  }

  // The demo, in the areas of group 2 (27 areas: a full first page).
  std::unique_ptr<PtySession> StartInProgrammingAreas() {
    auto session = StartDemo();
    session->Send(Down + "\r");
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(2).find("(File areas)") != std::string::npos &&
             session->Row(24).find("(Space)") != std::string::npos && HighlightOn(*session, 3);
    })) << session->Screen();
    return session;
  }

  TempDir tmp;  // TMPDIR of the program: where --demo puts its board
};

TEST_F(TerminalSession, DemoFirstScreenShowsTheGroupList) {
  auto session = StartDemo();
  const PtySession& s = *session;
  EXPECT_EQ(s.Row(1), "Quibe v.2.0");
  EXPECT_EQ(s.Row(2), Repeat("─", 65) + "(File group)──");
  // The visible groups in record order: the empty slot 4 and group 7 (level 100) are absent.
  const char* groups[] = {
      "[   1]···General Files & Documents",    "[   2]···Programming & Utilities",
      "[   3]···Communications & Internet",    "[   5]···Games & Entertainment",
      "[   6]···Graphics, Music & Multimedia", "[   8]···CD-ROM Archives"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(groups[i]);
    EXPECT_EQ(s.Row(3 + i).rfind(groups[i], 0), 0u) << s.Screen();
    EXPECT_TRUE(FillsColumns(s, 3 + i));
  }
  EXPECT_EQ(s.Screen().find("Sysop Corner"), std::string::npos);
  for (int row = 9; row <= 22; ++row) EXPECT_EQ(s.Row(row), "") << row;
  EXPECT_NE(s.Row(23).find("(end.)"), std::string::npos);
  EXPECT_EQ(s.Row(24).rfind("Select a group:", 0), 0u);
  EXPECT_NE(s.Row(24).find("(Arrows) (Enter) (Escape) ∙∙ (Help) (Ignore)"), std::string::npos);

  // The bar on row 3: the number field yellow and white on blue, the cursor on its last digit.
  EXPECT_TRUE(HighlightOn(s, 3));
  EXPECT_EQ(s.Cell(1, 3).foreground, 3);
  EXPECT_EQ(s.Cell(5, 3).foreground, 7);
  EXPECT_EQ(s.CursorColumn(), 5);
  EXPECT_EQ(s.CursorRow(), 3);
  // A row without the bar in the default colour codes: brackets 4, digits 3, dots 2, name 7.
  EXPECT_EQ(s.Cell(1, 4).foreground, 4);
  EXPECT_EQ(s.Cell(5, 4).foreground, 3);
  EXPECT_EQ(s.Cell(7, 4).foreground, 2);
  EXPECT_EQ(s.Cell(10, 4).foreground, 7);
  EXPECT_TRUE(s.Cell(10, 4).bold);
  // The frame in blue, its label in yellow.
  EXPECT_EQ(s.Cell(1, 2).foreground, Blue);
  EXPECT_EQ(s.Cell(67, 2).foreground, 3);

  EXPECT_FALSE(std::filesystem::is_empty(tmp.path)) << "the demo board is not in TMPDIR";
  session->Send(Escape);
  EXPECT_EQ(session->WaitForExit(10s), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path)) << "the demo board was left behind";
}

TEST_F(TerminalSession, DownMovesTheBar) {
  auto session = StartDemo();
  session->Send(Down);
  EXPECT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 4); })) << session->Screen();
  EXPECT_FALSE(HighlightOn(*session, 3));
  EXPECT_EQ(session->Cell(1, 3).foreground, 4);  // the old row's number field as it was
  EXPECT_EQ(session->Cell(5, 3).foreground, 3);
  EXPECT_EQ(session->CursorColumn(), 5);
  EXPECT_EQ(session->CursorRow(), 4);
}

TEST_F(TerminalSession, SpaceTagsAnAreaInTheTaggedColour) {
  auto session = StartInProgrammingAreas();
  EXPECT_EQ(session->Row(3).rfind("[   1]···New Uploads", 0), 0u) << session->Screen();
  EXPECT_NE(session->Row(23).find("(more)"), std::string::npos);
  EXPECT_EQ(session->Cell(10, 3).foreground, 7);
  session->Send(" ");
  EXPECT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 4); })) << session->Screen();
  EXPECT_EQ(session->Cell(10, 3).foreground, 2);  // the tagged name
  EXPECT_EQ(session->Cell(10, 4).foreground, 7);  // the next one untouched
}

TEST_F(TerminalSession, DownloadOfTwoTaggedAreasRunsFunction32WithTheirNumbers) {
  auto session = StartInProgrammingAreas();
  // Areas 1 (row 3) and 8 (row 5) tagged, then Transfer, Download, Tagged.
  session->Send(" " + Down + " ");
  ASSERT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 6); })) << session->Screen();
  session->Send("t");
  ASSERT_TRUE(session->WaitForText(24, "Transfer files:")) << session->Screen();
  session->Send("d");
  ASSERT_TRUE(session->WaitForText(24, "Limit search scope:")) << session->Screen();
  session->Send("t");
  // Without a batch the download lists the two areas' files for tagging.
  ASSERT_TRUE(session->WaitForText(1, "Quibe v.2.0  ∙∙  2 file areas")) << session->Screen();
  EXPECT_TRUE(session->WaitForText(24, "(Download)")) << session->Screen();

  const std::string log = ReadBytes(LogPath());
  EXPECT_NE(log.find("\"event\":\"menu\",\"function\":32,\"data\":\"+1 +8 \"}\n"),
            std::string::npos)
      << log;

  // Escape ends the file list; the area list comes back where it was, tags and all.
  session->Send(Escape);
  ASSERT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 6); })) << session->Screen();
  EXPECT_EQ(session->Cell(10, 3).foreground, 2);
  EXPECT_EQ(session->Cell(10, 5).foreground, 2);
  session->Send(Escape);
  EXPECT_EQ(session->WaitForExit(10s), 0);
  EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"end\",\"reason\":\"normal\",\"file_group\":2"),
            std::string::npos);
}

TEST_F(TerminalSession, ChooserWritesTheChosenAreaToTheResultFile) {
  const std::string result = files.path + "/result";
  auto session = Start({"--demo", "--result", result, "--", "-a", "-c"});
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send(Down + Down + "\r");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  EXPECT_EQ(ReadBytes(result), "FileGroup=0\nFileArea=3\nOptionFlags=10\n");
  // Normal end: the line's modes are those it had before the run.
  const struct termios now = session->Modes();
  const struct termios& before = session->ModesAtStart();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
}

TEST_F(TerminalSession, CallerWithoutAnsiIsRefused) {
  auto session = Start({"--demo", "--no-ansi"});
  ASSERT_TRUE(session->WaitForText(3, "Press (Enter) to continue...")) << session->Screen();
  EXPECT_EQ(session->Row(1), "The Quibe requires an ANSI terminal.");
  EXPECT_EQ(session->Row(2), "Please, enable your ANSI emulation and try again.");
  EXPECT_EQ(session->Cell(1, 1).foreground, -1);  // no colour was sent
  session->Send("x");                             // only Enter ends the wait
  session->Send("\r");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(TerminalSession, HangupEndsTheRunAndRemovesTheActivityFile) {
  BuildDemoBoard(files.path);
  const std::string activity = files.path + "/USERDOES.1";
  auto session = Start({"--system-dir", files.path, "--log", LogPath(), "--", "-u"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  EXPECT_TRUE(FileExists(activity));
  session->HangUp();
  EXPECT_EQ(session->WaitForExit(GoneDeadline), 1);
  EXPECT_FALSE(FileExists(activity));
  EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"end\",\"reason\":\"hangup\""),
            std::string::npos);
}

TEST_F(TerminalSession, EndingSignalsRestoreTheTerminal) {
  struct Case {
    int signal;
    const char* reason;
  };
  for (const Case c : {Case{SIGHUP, "hangup"}, Case{SIGTERM, "signal"}, Case{SIGINT, "signal"}}) {
    SCOPED_TRACE(c.signal);
    TempDir board;
    BuildDemoBoard(board.path);
    const std::string log = board.path + "/quibe.log";
    auto session = Start({"--system-dir", board.path, "--log", log, "--", "-u"});
    ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    const struct termios raw = session->Modes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);  // raw while the run lasts
    session->Signal(c.signal);
    EXPECT_EQ(session->WaitForExit(GoneDeadline), 1);
    const struct termios now = session->Modes();
    const struct termios& before = session->ModesAtStart();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    EXPECT_FALSE(FileExists(board.path + "/USERDOES.1"));
    EXPECT_NE(ReadBytes(log).find(std::string("\"reason\":\"") + c.reason + "\""),
              std::string::npos);
  }
}

TEST_F(TerminalSession, ModernEndPageAndFunctionKeysDoNotEndTheRun) {
  auto session = StartInProgrammingAreas();
  struct Step {
    const char* keys;
    const char* what;
    int row;               // where the bar is afterwards
    const char* firstRow;  // how row 3 starts afterwards
  };
  const Step steps[] = {
      {"\x1b[4~", "End (vt220)", 22, "[   1]"},
      {"\x1b[1~", "Home (vt220)", 3, "[   1]"},
      {"\x1bOF", "End (application mode)", 22, "[   1]"},
      {"\x1bOH", "Home (application mode)", 3, "[   1]"},
      {"\x1b[F", "End (xterm)", 22, "[   1]"},
      {"\x1b[6~", "Page Down", 3, "[  27]"},
      {"\x1b[5~", "Page Up", 3, "[   1]"},
      {"\x1bOP\x1b[I\x1b[O\x1b[1;5A\x1b[200~\x1b[201~\x1b[15~\x1b[<0;5;5M",
       "F1, focus, Ctrl-Up, "
       "paste marks, F5, a mouse click: nothing",
       3, "[   1]"},
      {"\x1bOB", "Down (application mode)", 4, "[   1]"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    session->Send(step.keys);
    EXPECT_TRUE(session->WaitUntil([&] {
      return HighlightOn(*session, step.row) && session->Row(3).rfind(step.firstRow, 0) == 0;
    })) << session->Screen();
  }
  EXPECT_NE(session->Row(24).find("(Space)"), std::string::npos) << session->Screen();
  EXPECT_FALSE(session->WaitForExit(0ms).has_value());
  session->Send(Escape);
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(TerminalSession, MissingGroupFileEndsWithStatus3AndSaysWhy) {
  TempDir empty;
  const std::string errors = files.path + "/stderr";
  auto session = Start({"--system-dir", empty.path}, errors);
  EXPECT_EQ(session->WaitForExit(10s), 3);
  const std::string message = ReadBytes(errors);
  EXPECT_NE(message.find(empty.path + "/FGROUPS.PB"), std::string::npos) << message;
  EXPECT_NE(message.find("--demo"), std::string::npos) << message;
  const struct termios now = session->Modes();
  EXPECT_EQ(now.c_lflag, session->ModesAtStart().c_lflag);
}

TEST_F(TerminalSession, IdleTimeOutEndsTheSessionWithANotice) {
  auto session = StartDemo({"--idle-timeout", "1"});
  EXPECT_TRUE(session->WaitForText(1, "No key for 1 second: Quibe has ended the session."))
      << session->Screen();
  EXPECT_EQ(session->WaitForExit(10s), 1);
  EXPECT_NE(ReadBytes(LogPath()).find("\"reason\":\"idle\""), std::string::npos);
}

// Not asserted: how much CPU a quibe waiting for a key uses, printed for the record. It
// should be near zero: the wait sleeps in poll() and wakes about 18 times a second.
TEST_F(TerminalSession, WaitingForAKeyCostsAlmostNoCpu) {
  auto session = StartDemo();
  const long before = session->CpuTicks();
  const auto start = std::chrono::steady_clock::now();
  session->WaitUntil([] { return false; }, 3s);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuSeconds =
      static_cast<double>(session->CpuTicks() - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double percent = 100.0 * cpuSeconds / seconds;
  std::printf("quibe waiting for a key: %.3f s of CPU in %.1f s (%.2f%%)\n", cpuSeconds, seconds,
              percent);
  RecordProperty("waiting_cpu_percent", std::to_string(percent));
  // Still there and still answering after the wait.
  session->Send(Down);
  EXPECT_TRUE(session->WaitUntil([&] { return HighlightOn(*session, 4); })) << session->Screen();
}

}  // namespace

}  // namespace quibe::testing
