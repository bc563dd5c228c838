// The real quibe under a pseudo-terminal as a door: the time left and the idle warning on a
// fast session clock (QUIBE_CLOCK_RATE), the character-set probe against a terminal that
// answers or not, and menu functions that run programs with the terminal lent to them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr int Blue = 4;

bool BarOn(const PtySession& session, int row) { return session.Cell(1, row).background == Blue; }

bool SameModes(const struct termios& a, const struct termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag;
}

class DoorSession : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir tmp;  // TMPDIR of the program: where --demo puts its board
  std::string LogPath() const { return dir.path + "/quibe.log"; }

  std::unique_ptr<PtySession> Start(std::vector<std::string> arguments,
                                    std::vector<std::string> environment = {}, bool utf8 = true,
                                    bool answers = true) {
    PtySession::Launch launch;
    launch.arguments = std::move(arguments);
    launch.environment.push_back("TMPDIR=" + tmp.path);
    launch.environment.push_back("PATH=/usr/bin:/bin");
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    launch.utf8 = utf8;
    launch.answerQueries = answers;
    return std::make_unique<PtySession>(launch);
  }
};

TEST_F(DoorSession, TimeLeftNoticesThenTheTimeIsUp) {
  // Three minutes on a clock sixty times as fast: notices after one and two seconds.
  auto session = Start({"--demo", "--charset", "utf8", "--time-left", "3", "--idle-timeout", "0",
                        "--log", LogPath()},
                       {"QUIBE_CLOCK_RATE=60"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  ASSERT_TRUE(session->WaitForText(1, "2 minutes left in this session.")) << session->Screen();
  // On row 1 beside the title, ending at column 79; the cursor is back on the bar.
  EXPECT_EQ(session->Row(1).rfind("Quibe v.2.0", 0), 0u);
  EXPECT_EQ(session->Cell(79, 1).text, ".");
  EXPECT_EQ(session->Cell(80, 1).text, " ");
  EXPECT_EQ(session->CursorColumn(), 5);
  EXPECT_EQ(session->CursorRow(), 3);
  EXPECT_NE(session->Row(24).find("Select a group:"), std::string::npos);  // untouched
  ASSERT_TRUE(session->WaitForText(1, "1 minute left in this session.")) << session->Screen();
  session->Send("\x1b[B");  // keys go on working, and buy no time
  EXPECT_TRUE(session->WaitUntil([&] { return BarOn(*session, 4); })) << session->Screen();
  EXPECT_TRUE(session->WaitForText(1, "Your time is up: Quibe has ended the session."))
      << session->Screen();
  EXPECT_EQ(session->WaitForExit(10s), 1);
  EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"end\",\"reason\":\"time\""), std::string::npos);
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesAtStart()));
}

TEST_F(DoorSession, IdleTimeOutWarnsTenSecondsBeforeTheEnd) {
  // Thirty seconds at thirty times the speed: the warning after two thirds of a second.
  auto session = Start({"--demo", "--charset", "utf8", "--idle-timeout", "30", "--log", LogPath()},
                       {"QUIBE_CLOCK_RATE=30"});
  ASSERT_TRUE(session->WaitForText(1, "No key for 30 seconds: Quibe has ended the session."))
      << session->Screen();
  EXPECT_EQ(session->WaitForExit(10s), 1);
  const std::string& bytes = session->Transcript();
  const std::size_t warning = bytes.find("No key: the session ends in 10 seconds.");
  ASSERT_NE(warning, std::string::npos);
  EXPECT_LT(warning, bytes.find("No key for 30 seconds"));
  EXPECT_NE(ReadBytes(LogPath()).find("\"reason\":\"idle\""), std::string::npos);
}

TEST_F(DoorSession, AKeyAfterTheIdleWarningTakesTheWarningBack) {
  // Thirty seconds at ten times the speed: the warning after two seconds.
  auto session =
      Start({"--demo", "--charset", "utf8", "--idle-timeout", "30"}, {"QUIBE_CLOCK_RATE=10"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  const std::string title = session->Row(1);
  ASSERT_TRUE(session->WaitForText(1, "No key: the session ends in 10 seconds."))
      << session->Screen();
  session->Send("\x1b[B");
  // The session no longer ends: the warning goes, and the row is as it was.
  EXPECT_TRUE(session->WaitUntil([&] { return BarOn(*session, 4) && session->Row(1) == title; }))
      << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(DoorSession, CharsetAutoAsksTheTerminal) {
  const std::string probe = "\x1b[6n\xe2\x80\x8b\x1b[6n";
  const struct {
    const char* what;
    bool utf8;
    bool answers;
    bool utf8Frame;
  } cases[] = {
      {"a UTF-8 terminal answers", true, true, true},
      {"an 8-bit terminal answers", false, true, false},
      {"no answer: cp437 after a second", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto session = Start({"--demo", "--charset", "auto"}, {}, c.utf8, c.answers);
    ASSERT_TRUE(session->WaitForText(24, "Select a group:", 15s)) << session->Screen();
    const std::string& bytes = session->Transcript();
    EXPECT_EQ(bytes.find("\r" + probe), 0u);  // before anything else
    EXPECT_EQ(bytes.find("───") != std::string::npos, c.utf8Frame);
    EXPECT_EQ(bytes.find("\xc4\xc4\xc4") != std::string::npos, !c.utf8Frame);
    EXPECT_EQ(session->Row(1), "Quibe v.2.0");  // the probe left nothing behind
    session->Send("\x1b");
    EXPECT_EQ(session->WaitForExit(10s), 0);
  }
  // A caller without ANSI is not asked.
  auto plain = Start({"--demo", "--charset", "auto", "--no-ansi"});
  ASSERT_TRUE(plain->WaitForText(3, "Press (Enter) to continue...")) << plain->Screen();
  EXPECT_EQ(plain->Transcript().find("\x1b[6n"), std::string::npos);
  plain->Send("\r");
  EXPECT_EQ(plain->WaitForExit(10s), 0);
}

// A board whose list-files action hands a data text full of shell syntax to the program
// that the host configuration maps to function 31.
class MappedFunctions : public DoorSession {
 protected:
  const std::string Hostile = R"(; rm -rf / $(x) "a b" 'c' \)";

  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", dir.path, error)) << error;
    WriteBytes(dir.path + "/QUIBE.INI", "[List]\nFunction = 31\nData = " + Hostile + "\n");
  }

  std::unique_ptr<PtySession> StartWith(const std::string& command) {
    const std::string config = dir.path + "/quibe-host.ini";
    WriteBytes(config, "[Host]\nCharset = utf8\n[Functions]\n31 = " + command + "\n");
    auto session = Start({"--config", config, "--system-dir", dir.path, "--module",
                          dir.path + "/QUIBE", "--log", LogPath(), "--", "-a"});
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3);
    })) << session->Screen();
    return session;
  }

  std::string Script(const std::string& body) const {
    const std::string path = dir.path + "/list-files";
    WriteBytes(path, "#!/bin/sh\nD='" + dir.path + "'\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(MappedFunctions, TheProgramGetsItsArgumentsAndTheTerminalAsItWas) {
  const std::string program = Script(
      "printf '%s\\0' \"$@\" > \"$D/args\"\n"
      "printf 'PROGRAM RAN: type a line\\n'\n"
      "read line; printf '%s' \"$line\" > \"$D/line\"");
  auto session = StartWith(program + " --area {data} --node={node}");
  const struct termios raw = session->Modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
  session->Send("\r");  // list the files of area 1
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Screen().find("PROGRAM RAN") != std::string::npos;
  })) << session->Screen();
  EXPECT_TRUE(SameModes(session->Modes(), session->ModesAtStart()));  // cooked, echoing
  session->Send("typed words\r");
  EXPECT_TRUE(session->WaitUntil([&] {
    return session->Screen().find("typed words") != std::string::npos;
  })) << "the terminal did not echo";
  // Back in raw mode, the list drawn again where it was.
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3) &&
           ReadBytes(LogPath()).find("\"event\":\"program\"") != std::string::npos;
  })) << session->Screen();
  EXPECT_EQ(session->Modes().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_EQ(ReadBytes(dir.path + "/line"), "typed words");
  EXPECT_EQ(ReadBytes(dir.path + "/args"),
            std::string("--area\0", 7) + Hostile + " 1" + std::string("\0--node=1\0", 10));
  EXPECT_NE(ReadBytes(LogPath()).find("\"program\":\"" + program + "\",\"exit\":0}"),
            std::string::npos);
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(MappedFunctions, AProgramThatCannotStartOrIsKilledGivesALineAndTheListGoesOn) {
  const struct {
    std::string command;
    const char* message;
  } cases[] = {
      {dir.path + "/no-such-program {data}", "Menu function 31: the program could not start."},
      {Script("kill -TERM $$"), "Menu function 31: the program was killed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto session = StartWith(c.command);
    session->Send("\r");
    ASSERT_TRUE(session->WaitForText(24, c.message)) << session->Screen();
    session->Send("\r");
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3);
    })) << session->Screen();
    session->Send("\x1b");
    EXPECT_EQ(session->WaitForExit(10s), 0);
  }
}

// A program with job control of its own (a shell, say) moves the terminal to a process group
// of its own; killed, it cannot give it back. The host takes it back, or every read that
// follows would fail as a hangup.
TEST_F(MappedFunctions, AProgramThatKeptTheTerminalsForegroundGivesItBack) {
  auto session = StartWith(Script("set -m\nkill -KILL $$"));
  session->Send("\r");
  ASSERT_TRUE(session->WaitForText(24, "Menu function 31: the program was killed."))
      << session->Screen();
  session->Send("\r");
  EXPECT_TRUE(session->WaitUntil([&] {
    return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3);
  })) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

}  // namespace

}  // namespace quibe::testing
