// A hostile caller's line against the real program: bytes that make no key keep no session
// alive, a caller who never reads holds the node no longer than the idle time-out, and an
// unterminated telnet subnegotiation swallows only a few bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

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

}  // namespace

}  // namespace quibe::testing
