// A hostile caller's line against the real program: bytes that make no key keep no session
// alive, a caller who never reads holds the node no longer than the idle time-out (a program's
// output relayed to him included), and an unterminated telnet subnegotiation swallows only a
// few bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "tests/host/process_state.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class HostileLine : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir tmp;
  std::string LogPath() const { return dir.path + "/quibe.log"; }

  std::unique_ptr<PtySession> StartDemo(std::vector<std::string> more,
                                        std::vector<std::string> environment = {}) {
    PtySession::Launch launch;
    launch.arguments = {"--demo", "--charset", "utf8", "--log", LogPath()};
    launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
    launch.environment.push_back("TMPDIR=" + tmp.path);
    launch.stderrPath = dir.path + "/stderr";
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    auto session = std::make_unique<PtySession>(launch);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    return session;
  }
};

// Thirty seconds of idle time on a clock thirty times as fast: one real second. Each stream
// goes on for up to ten seconds; the session must end on its idle time all the same.
TEST_F(HostileLine, BytesThatMakeNoKeyKeepNoSessionAlive) {
  const struct {
    const char* what;
    std::string piece;
    std::string first;
  } cases[] = {
      {"NUL bytes", std::string(4, '\0'), ""},
      {"focus reports", "\x1b[I\x1b[O", ""},
      {"an escape sequence that never ends", "1111", "\x1b[1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(LogPath().c_str());
    auto session = StartDemo({"--idle-timeout", "30"}, {"QUIBE_CLOCK_RATE=30"});
    session->Send(c.first);
    const Clock::time_point end = Clock::now() + 10s;
    while (Clock::now() < end && !session->WaitForExit(0ms).has_value()) {
      session->Send(c.piece);
      session->WaitUntil([] { return false; }, 20ms);
    }
    EXPECT_EQ(session->WaitForExit(0ms), 1) << "the stream kept the session alive";
    EXPECT_NE(ReadBytes(LogPath()).find("\"reason\":\"idle\""), std::string::npos)
        << ReadBytes(LogPath());
  }
}

// The client stops reading: the output backs up and every write stalls. The session ends once
// no byte has gone out for the idle time-out, not only after the much longer write time-out.
TEST_F(HostileLine, ACallerWhoNeverReadsHoldsTheNodeNoLongerThanTheIdleTimeOut) {
  std::string error;
  const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
  ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", dir.path, error)) << error;
  // A help file of many pages, each unlike the one before, so every page sends a screenful.
  std::string help;
  for (int row = 0; row < 23 * 400; ++row) {
    help += std::string(static_cast<std::size_t>(row % 23 + 40), static_cast<char>('a' + row % 26));
    help += "\r\n";
  }
  WriteBytes(dir.path + "/QUIBE.HLP", help);
  PtySession::Launch launch;
  launch.arguments = {"--system-dir", dir.path, "--module",       dir.path + "/QUIBE",
                      "--charset",    "utf8",   "--idle-timeout", "3",
                      "--log",        LogPath()};
  launch.stderrPath = dir.path + "/stderr";
  PtySession session(launch);
  ASSERT_TRUE(session.WaitForText(24, "Select a group:")) << session.Screen();
  session.StopReading();
  const Clock::time_point sent = Clock::now();
  // A page a key, each sent on its own: far more than the line holds.
  session.Send("h");
  for (int page = 0; page < 200 && !session.WaitForExit(20ms).has_value(); ++page) {
    session.Send("\r");
  }
  EXPECT_EQ(session.WaitForExit(20s), 1) << "still there after 20 s";
  EXPECT_LT(Clock::now() - sent, 20s);
  EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"end\",\"reason\":\"hangup\""), std::string::npos)
      << ReadBytes(LogPath());
}

// A socket caller who stops reading, without hanging up, while a program's bytes are relayed to
// him: a download's sz, or a program mapped to a menu function that writes on and on. Thirty
// seconds of idle time on a clock thirty times as fast: a second of no progress ends the
// session as the session's own stalled writes do, and takes the program with it.
TEST_F(HostileLine, ACallerWhoStopsReadingAProgramsOutputHoldsTheNodeNoLongerThanTheIdleTimeOut) {
  std::mt19937 generator(7);
  std::string noise(3000000, '\0');
  for (char& c : noise) c = static_cast<char>(generator() & 0xFF);
  const std::string files = dir.path + "/dl";
  mkdir(files.c_str(), 0755);
  WriteBytes(files + "/BIG.BIN", noise);
  WriteBytes(files + "/FILES.BBS", "BIG.BIN      Noise\r\n");
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(
      "[group 1]\nname = Files\n[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n", "board.ini",
      dir.path, error))
      << error;
  const std::string door32 = dir.path + "/DOOR32.SYS";
  WriteBytes(door32, "2\r\n5\r\n0\r\nBBS\r\n1\r\nJane\r\nJane\r\n10\r\n30\r\n1\r\n1\r\n");
  const std::string flood = dir.path + "/flood";
  // It floods only once the caller has stopped reading: a caller who reads is never sure to
  // catch up with it.
  WriteBytes(flood,
             "#!/bin/sh\necho 'Enter floods'\nread key\nexec yes 'a line that never ends'\n");
  chmod(flood.c_str(), 0755);
  WriteBytes(dir.path + "/mapped.ini", "[Functions]\n31 = " + flood + "\n");
  WriteBytes(dir.path + "/none.ini", "");
  const struct {
    const char* what;
    bool download;
  } cases[] = {{"a download's sz", true}, {"a mapped program", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(LogPath().c_str());
    const SocketSession::Launch launch{
        {"--dropfile", door32, "--system-dir", dir.path, "--module", dir.path + "/QUIBE",
         "--config", dir.path + (c.download ? "/none.ini" : "/mapped.ini"), "--idle-timeout", "30",
         "--log", LogPath(), "--", "-a"},
        dir.path + "/stderr"};
    SocketSession s(launch, {"QUIBE_CLOCK_RATE=30"});
    const auto shows = [&](std::string_view text) {
      return s.WaitUntil([&] { return s.Screen().Screen().find(text) != std::string::npos; });
    };
    ASSERT_TRUE(shows("(Space)")) << s.Screen().Screen() << ReadBytes(dir.path + "/stderr");
    s.Send("\r");
    if (c.download) {
      ASSERT_TRUE(shows("BIG.BIN")) << s.Screen().Screen();
      s.Send(" d");
      ASSERT_TRUE(shows("1 file, 3,000,000 bytes")) << s.Screen().Screen();
      s.Send("\r");
      std::size_t start = std::string::npos;
      ASSERT_TRUE(s.WaitUntil([&] {
        start = FindZmodemStart(s.Transcript(), 0, true);
        return start != std::string::npos;
      }));
      // The caller's rz takes a part, then his client stops reading: sz streams on.
      const PeerRun run{{"rz", "--binary"}, tmp.path, false, s.Transcript().substr(start), 200000};
      EXPECT_EQ(RunZmodemPeer(s.Line(), run, [&](std::string_view bytes) { s.Absorb(bytes); }), -2);
    } else {
      ASSERT_TRUE(shows("Enter floods")) << s.Screen().Screen();
    }
    s.StopReading();
    if (!c.download) s.Send("\r");
    const std::vector<pid_t> programs = ChildrenOf(s.Pid());
    ASSERT_FALSE(programs.empty()) << "the program has ended already";
    EXPECT_EQ(s.WaitForExit(20s), 1) << "still there after 20 s";
    for (const pid_t program : programs) EXPECT_NE(kill(program, 0), 0) << "left running";
    EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"end\",\"reason\":\"hangup\""),
              std::string::npos)
        << ReadBytes(LogPath());
  }
}

// A telnet subnegotiation that never ends swallows only a few dozen bytes: the key after it
// is read.
TEST_F(HostileLine, AnUnterminatedSubnegotiationSwallowsOnlyAFewBytes) {
  const std::string door32 = dir.path + "/DOOR32.SYS";
  WriteBytes(door32, "2\r\n5\r\n0\r\nBBS\r\n1\r\nJane\r\nJane\r\n10\r\n30\r\n1\r\n1\r\n");
  SocketSession s({{"--demo", "--dropfile", door32, "--log", LogPath()}, dir.path + "/stderr"});
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Screen().Row(24).find("Select a group:") != std::string::npos;
  })) << s.Screen().Screen()
      << ReadBytes(dir.path + "/stderr");
  s.Send(std::string("\xff\xfa\x18") + std::string(100, 'z') + "\x1b[B");
  EXPECT_TRUE(s.WaitUntil([&] { return s.Screen().Cell(1, 4).background == 4; }))
      << "the Down key after the subnegotiation was swallowed\n"
      << s.Screen().Screen();
  s.HangUp();
  EXPECT_EQ(s.WaitForExit(10s), 1);
}

}  // namespace

}  // namespace quibe::testing
