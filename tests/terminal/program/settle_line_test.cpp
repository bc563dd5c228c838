// A BBS that has just made a ZMODEM transfer itself runs quibe again with --settle-line: what
// the caller's receiver still sends (its final headers, each with a CR) is dropped before the
// first screen instead of being read as keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/terminal/program/caller_board.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

// A receiver's ZFIN header as rz sends it, twice (the second after a wait for "OO").
const std::string ReceiverLeftovers =
    "**\x18"
    "B0800000000022d\r\x8a**\x18"
    "B0800000000022d\r\x8a";

TEST(SettleLine, AReceiversLastHeadersAreNotTakenForKeys) {
  for (const bool settle : {true, false}) {
    SCOPED_TRACE(settle ? "--settle-line" : "without it");
    CallerBoard board;
    ASSERT_EQ(board.failure, "");
    PtySession::Launch launch;
    launch.arguments = board.Words({"--node", "2", "--level", "10"});
    if (settle) launch.arguments.push_back("--settle-line");
    launch.arguments.insert(launch.arguments.end(), {"--", "-a"});
    launch.stderrPath = board.dir.path + "/stderr";
    PtyCaller caller(launch);
    caller.Send(ReceiverLeftovers);
    // Their CR would list the area under the bar; the caller then leaves.
    if (settle) {
      ASSERT_TRUE(caller.WaitForScreen("(Space)")) << caller.Screen();
      caller.Send("\x1b");
    } else {
      ASSERT_TRUE(caller.WaitForScreen("HEXVIEW.ZIP")) << caller.Screen();
      caller.Send("\x1b\x1b");
    }
    EXPECT_EQ(caller.session.WaitForExit(10s), 0);
    EXPECT_EQ(board.Log().find("\"function\":31") == std::string::npos, settle) << board.Log();
  }
}

}  // namespace

}  // namespace quibe::testing
