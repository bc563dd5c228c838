// A batch that takes longer at the caller's line speed than the time he has left is refused
// before anything is sent, with both times on the screen; DownloadTimeCheck = no lets it go.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/terminal/program/section_board.h"

namespace quibe::testing {
namespace {

const std::string Down = "\x1b[B";

// 100,000 bytes at 300 bits a second take 55 min 34 s; the caller has 5 minutes.
class DownloadTime : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(board.failure, "");
    board.Put(1, "SMALL.TXT", std::string(600, 's'), "Twenty seconds of text");
    board.Put(1, "LARGE.ZIP", std::string(100000, 'l'), "An hour of archive");
    WriteBytes(board.dir.path + "/DOOR.SYS", DoorSys(300, 5, "12/01/26"));
  }
  std::unique_ptr<PtyCaller> Start(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--dropfile", board.dir.path + "/DOOR.SYS"});
    auto caller = board.Start(more);
    caller->Send("\r");
    Await(*caller, "LARGE.ZIP");
    return caller;
  }
  SectionBoard board;
};

TEST_F(DownloadTime, ABatchLongerThanTheTimeLeftIsRefusedWithBothTimesAndNothingSent) {
  auto caller = Start();
  PtyCaller& c = *caller;
  c.Send(Down + " d");  // LARGE.ZIP tagged
  ASSERT_TRUE(Await(c, "The batch takes 55 min 34 s; you have "));
  const std::string row = c.session.Row(24);
  EXPECT_TRUE(std::regex_search(row, std::regex("you have (5 min 0 s|4 min \\d+ s)\\. Press")))
      << row;
  EXPECT_EQ(c.Transcript().find("**\x18"
                                "B00"),
            std::string::npos);  // no ZMODEM begun
  // Back in the list where he was (Space moved him on to SMALL.TXT), the batch kept; with
  // LARGE.ZIP untagged, the small file fits and is offered.
  c.Send("\r");
  ASSERT_TRUE(c.WaitUntil(
      [&] { return BarRow(c) == 3 && c.session.Row(24).find("Batch:") != std::string::npos; },
      std::chrono::seconds(10)))
      << c.Screen();
  EXPECT_NE(c.session.Row(24).find("Batch: 1 file"), std::string::npos) << c.Screen();
  c.Send("  d");  // tags SMALL.TXT, then untags LARGE.ZIP
  ASSERT_TRUE(Await(c, "1 file, 600 bytes"));
  EXPECT_NE(c.Screen().find("About 20 seconds at your speed"), std::string::npos) << c.Screen();
  EXPECT_NE(board.Log().find("refused: the batch takes about 55 min 34 s"), std::string::npos)
      << board.Log();
}

TEST_F(DownloadTime, TheSysopsNoLetsTheLongBatchBeOffered) {
  auto caller = Start({"--download-time-check", "no"});
  PtyCaller& c = *caller;
  c.Send(Down + " d");
  ASSERT_TRUE(Await(c, "1 file, 100,000 bytes"));
  EXPECT_NE(c.Screen().find("About 55 minutes 34 seconds at your speed"), std::string::npos)
      << c.Screen();
  EXPECT_EQ(c.Screen().find("you have"), std::string::npos) << c.Screen();
}

}  // namespace
}  // namespace quibe::testing
