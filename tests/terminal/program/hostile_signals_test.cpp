// Signals and processes against the real program: every signal whose default is to end the
// process ends the session cleanly, a stop and continue gives raw mode back, the caller's
// signal keys pressed as a program ends or the session ends kill nothing, and nothing a
// mapped program started outlives it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr int Blue = 4;

bool BarOn(const VtermScreen& screen, int row) { return screen.Cell(1, row).background == Blue; }
bool BarOn(const PtySession& session, int row) { return session.Cell(1, row).background == Blue; }

bool Raw(const struct termios& modes) { return (modes.c_lflag & (ECHO | ICANON | ISIG)) == 0; }

// Whether a process is there and not a zombie waiting for its parent.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z';
}

// A board whose area list runs the program that function 31 is mapped to on Enter.
class HostileSignals : public ::testing::Test {
 protected:
  TempDir dir;
  std::string LogPath() const { return dir.path + "/quibe.log"; }

  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", dir.path, error)) << error;
    WriteBytes(dir.path + "/QUIBE.INI", "[List]\nFunction = 31\nData = x\n");
  }

  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = dir.path + "/" + name;
    WriteBytes(path, "#!/bin/sh\nD='" + dir.path + "'\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  // The terminal under test speaks UTF-8; a socket caller's terminal takes bytes as CP437.
  std::vector<std::string> Arguments(const std::string& program, bool utf8 = true) const {
    const std::string config = dir.path + "/quibe-host.ini";
    WriteBytes(config, std::string("[Host]\nCharset = ") + (utf8 ? "utf8" : "cp437") +
                           "\n[Functions]\n31 = " + program + "\n");
    return {"--config", config,    "--system-dir", dir.path, "--module", dir.path + "/QUIBE",
            "--log",    LogPath(), "--node",       "1",      "--",       "-a",
            "-u"};
  }

  std::unique_ptr<PtySession> Start(const std::string& program, long fileSizeLimit = -1) {
    PtySession::Launch launch;
    launch.arguments = Arguments(program);
    launch.environment.push_back("PATH=/usr/bin:/bin");
    launch.stderrPath = dir.path + "/stderr";
    launch.fileSizeLimit = fileSizeLimit;
    auto session = std::make_unique<PtySession>(launch);
    // The prompt's last word: its row is painted after the bar's, and so the screen is whole.
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(24).find("(Transfer)") != std::string::npos && BarOn(*session, 3);
    })) << session->Screen();
    return session;
  }

  std::string EndLine() const {
    const std::string log = ReadBytes(LogPath());
    const std::size_t end = log.rfind("\"event\":\"end\"");
    return end == std::string::npos ? log : log.substr(end);
  }
};

TEST_F(HostileSignals, EverySignalThatWouldKillEndsTheSessionCleanly) {
  for (const int number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                           SIGRTMIN, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(number));
    std::remove(LogPath().c_str());
    auto session = Start("/bin/true");
    ASSERT_TRUE(FileExists(dir.path + "/USERDOES.1"));
    session->Signal(number);
    EXPECT_EQ(session->WaitForExit(10s), 1);
    EXPECT_FALSE(FileExists(dir.path + "/USERDOES.1"));
    EXPECT_NE(EndLine().find("\"reason\":\"signal\""), std::string::npos) << EndLine();
    EXPECT_EQ(session->Modes().c_lflag, session->ModesAtStart().c_lflag);
  }
}

TEST_F(HostileSignals, AFileSizeLimitFailsTheLogsWritesAndNothingElse) {
  // The shared log is already past the limit the BBS set: every line of this run is lost.
  WriteBytes(LogPath(), std::string(8192, 'x') + "\n");
  auto session = Start("/bin/true", 4096);
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  const std::string errors = ReadBytes(dir.path + "/stderr");
  const std::string said = "quibe: --log: cannot write " + LogPath();
  ASSERT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_EQ(errors.find(said, errors.find(said) + 1), std::string::npos) << "said once: " << errors;
  EXPECT_FALSE(FileExists(dir.path + "/USERDOES.1"));
}

TEST_F(HostileSignals, AfterAStopFromOutsideAndContinueRawModeAndTheScreenAreBack) {
  auto session = Start("/bin/true");
  const std::string before = session->Screen();
  // SIGSTOP: the program leads a session of its own here, and the kernel drops a SIGTSTP
  // sent to such an orphaned group; under a BBS's shell SIGTSTP stops it the same way.
  session->Signal(SIGSTOP);
  ASSERT_TRUE(session->WaitUntil([&] {
    std::ifstream stat("/proc/" + std::to_string(session->Pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    return text.find(") T ") != std::string::npos;
  })) << "the program did not stop";
  session->SetModes(session->ModesAtStart());  // the shell's own modes while it has the line
  {
    // The shell has the line meanwhile and writes over the list.
    const std::string line = "/proc/" + std::to_string(session->Pid()) + "/fd/1";
    const int shell = open(line.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_NE(shell, -1) << line;
    const std::string said = "\r\n[1]+  Stopped                 quibe\r\n$ fg\r\nquibe\r\n";
    EXPECT_EQ(write(shell, said.data(), said.size()), static_cast<ssize_t>(said.size()));
    close(shell);
  }
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Screen().find("Stopped") != std::string::npos;
  })) << session->Screen();
  session->Signal(SIGCONT);
  EXPECT_TRUE(session->WaitUntil([&] { return Raw(session->Modes()); }))
      << "the keys would echo and wait for Enter";
  EXPECT_TRUE(session->WaitUntil([&] { return session->Screen() == before; }))
      << "before the stop:\n"
      << before << "now:\n"
      << session->Screen();
  EXPECT_TRUE(BarOn(*session, 3));
  session->Send("\x1b[B");  // keys work at once, one at a time
  EXPECT_TRUE(session->WaitUntil([&] { return BarOn(*session, 4); })) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

// The terminal's signal keys are on while a program has the terminal; pressed as the program
// ends, when the host takes the terminal back, they must not reach the host. Pressed many
// times over many short runs, so the moments of the hand-over are hit.
TEST_F(HostileSignals, SignalKeysAtAProgramsEndKillNothing) {
  auto session = Start("/bin/true");
  for (int run = 0; run < 30; ++run) {
    session->Send("\r");
    for (int press = 0; press < 200; ++press) {
      session->Send("\x1c\x03");  // Ctrl-\ and Ctrl-C
      if (press % 10 == 9) session->WaitUntil([] { return false; }, 1ms);
    }
    ASSERT_FALSE(session->WaitForExit(0ms).has_value()) << "run " << run << "\n"
                                                        << ReadBytes(LogPath());
  }
  session->Signal(SIGTERM);
  EXPECT_EQ(session->WaitForExit(10s), 1);
  EXPECT_NE(EndLine().find("\"reason\":\"signal\""), std::string::npos) << EndLine();
  EXPECT_FALSE(FileExists(dir.path + "/USERDOES.1"));
}

// The driver raises a signal key's signal as it takes the key in, which can come just after
// raw mode has turned the keys off again: such a signal was the program's and ends nothing,
// while the same signal sent by a process still ends the session.
TEST_F(HostileSignals, ASignalKeysLateSignalFromTheLineEndsNothing) {
  auto session = Start("/bin/true");
  for (const int number : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(number));
    session->SignalFromTheLine(number);
    session->Send("\x1b[B");  // answered after the signal came
    ASSERT_TRUE(session->WaitUntil([&] { return BarOn(*session, 4); })) << session->Screen();
    ASSERT_FALSE(session->WaitForExit(0ms).has_value()) << ReadBytes(LogPath());
    session->Send("\x1b[A");
    ASSERT_TRUE(session->WaitUntil([&] { return BarOn(*session, 3); })) << session->Screen();
  }
  session->Signal(SIGINT);
  EXPECT_EQ(session->WaitForExit(10s), 1);
  EXPECT_NE(EndLine().find("\"reason\":\"signal\""), std::string::npos) << EndLine();
}

TEST_F(HostileSignals, CtrlCAsTheSessionEndsLeavesTheEndToFinish) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    auto session = Start("/bin/true");
    session->Send("\x1b");
    for (int press = 0; press < 30 && !session->WaitForExit(1ms).has_value(); ++press) {
      session->Send("\x03");
    }
    EXPECT_EQ(session->WaitForExit(10s), 0);
  }
}

// A wrapper script's child holds the caller's socket; when the caller hangs up, or when the
// script ends without it, it must go too.
TEST_F(HostileSignals, NothingAProgramStartedOutlivesIt) {
  const struct {
    const char* what;
    const char* body;
    bool hangUp;
  } cases[] = {
      {"the caller hangs up while the wrapper waits",
       "sleep 30 &\necho $! > \"$D/child.new\"; mv \"$D/child.new\" \"$D/child\"\nwait", true},
      {"the wrapper ends and leaves its child",
       "sleep 30 &\necho $! > \"$D/child.new\"; mv \"$D/child.new\" \"$D/child\"\nexit 0", false},
      {"the child left the group for a session of its own",
       "setsid sleep 30 &\necho $! > \"$D/child.new\"; mv \"$D/child.new\" \"$D/child\"\n"
       "exit 0",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((dir.path + "/child").c_str());
    std::remove(LogPath().c_str());
    const std::string door32 = dir.path + "/DOOR32.SYS";
    WriteBytes(door32, "2\r\n5\r\n0\r\nBBS\r\n1\r\nJane\r\nJane\r\n10\r\n30\r\n1\r\n1\r\n");
    std::vector<std::string> arguments = Arguments(Script("wrapper", c.body), false);
    arguments.insert(arguments.begin(), {"--dropfile", door32});
    SocketSession s({arguments, dir.path + "/stderr"});
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Screen().Row(24).find("(Space)") != std::string::npos && BarOn(s.Screen(), 3);
    })) << s.Screen().Screen();
    s.Send("\r");
    ASSERT_TRUE(s.WaitUntil([&] { return FileExists(dir.path + "/child"); }));
    const pid_t child = std::stoi(ReadBytes(dir.path + "/child"));
    if (c.hangUp) {
      s.HangUp();
      EXPECT_EQ(s.WaitForExit(10s), 1);
    } else {
      ASSERT_TRUE(s.WaitUntil(
          [&] { return ReadBytes(LogPath()).find("\"event\":\"program\"") != std::string::npos; }));
      EXPECT_FALSE(Running(child)) << "the child still holds the line after its program ended";
      s.HangUp();
      EXPECT_EQ(s.WaitForExit(10s), 1);
    }
    EXPECT_FALSE(Running(child)) << "the child outlived the session";
    if (Running(child)) kill(child, SIGKILL);
  }
}

}  // namespace

}  // namespace quibe::testing
