// Whose line a session is on: a remote caller (a listener's socket on stdin, a door line that
// names a node) gets ZMODEM and never a path of the board's; only the sysop's console, a
// terminal with no drop file and no node, is shown where the files lie. Each refusal is logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/terminal/program/caller_board.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(CallersLine, ARemoteCallerDownloadsAndUploadsOverZmodemAndSeesNoPath) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  struct Case {
    const char* line;
    std::function<std::unique_ptr<RemoteCaller>()> start;
  };
  const Case cases[] = {
      {"a listener's telnet socket on stdin, no drop file, no node",
       [&] {
         SocketSession::Launch launch{board.Words({"--telnet", "--", "-a"}),
                                      board.dir.path + "/stderr", true};
         return std::make_unique<TelnetCaller>(launch);
       }},
      {"a door line on a pseudo-terminal, its node given, no drop file",
       [&] {
         PtySession::Launch launch;
         launch.arguments = board.Words({"--node", "2", "--level", "10", "--", "-a"});
         launch.stderrPath = board.dir.path + "/stderr";
         return std::make_unique<PtyCaller>(launch);
       }},
  };
  for (const Case& line : cases) {
    SCOPED_TRACE(line.line);
    std::filesystem::remove(board.callerFiles + "/HEXVIEW.ZIP");
    std::filesystem::remove(board.uploads + "/RACE.ZIP");
    WriteBytes(board.uploads + "/FILES.BBS", "");
    std::unique_ptr<RemoteCaller> caller = line.start();
    ASSERT_TRUE(TagAndDownload(*caller));
    EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, board.callerFiles, true), 0)
        << caller->Screen();
    EXPECT_TRUE(ReadBytes(board.callerFiles + "/HEXVIEW.ZIP") ==
                ReadBytes(board.downloads + "/HEXVIEW.ZIP"));
    ASSERT_TRUE(caller->WaitForScreen("HEXVIEW.ZIP  sent")) << caller->Screen();
    ASSERT_TRUE(LeaveDownload(*caller));
    ASSERT_TRUE(StartUpload(*caller));
    EXPECT_EQ(caller->Transfer({"sz", "--binary", "RACE.ZIP"}, board.callerFiles, false), 0)
        << caller->Screen();
    ASSERT_TRUE(caller->WaitForScreen("Describe RACE.ZIP:")) << caller->Screen();
    caller->Send("A race\r");
    ASSERT_TRUE(caller->WaitForScreen("thank you")) << caller->Screen();
    EXPECT_TRUE(ReadBytes(board.uploads + "/RACE.ZIP") ==
                ReadBytes(board.callerFiles + "/RACE.ZIP"));
    EXPECT_EQ(ReadBytes(board.uploads + "/FILES.BBS"), "RACE.ZIP     A race\r\n");
    // Nothing the caller was sent names where the board lies.
    EXPECT_FALSE(Contains(caller->Transcript(), board.dir.path));
    EXPECT_FALSE(Contains(caller->Transcript(), "No ZMODEM terminal"));
  }
}

TEST(CallersLine, TheSysopsConsoleSeesThePathsAndTheLogSaysWhy) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  PtySession::Launch launch;
  launch.arguments = board.Words({"--", "-a"});
  launch.stderrPath = board.dir.path + "/stderr";
  PtyCaller console(launch);
  ASSERT_TRUE(TagAndDownload(console));
  ASSERT_TRUE(console.WaitForScreen("No ZMODEM terminal is on this line")) << console.Screen();
  EXPECT_TRUE(Contains(console.Screen(), board.downloads + "/HEXVIEW.ZIP")) << console.Screen();
  console.Send("\r");  // back in the file list, the batch kept: nothing was sent
  ASSERT_TRUE(console.WaitForScreen("Batch: 1 file")) << console.Screen();
  console.Send("\x1b");
  ASSERT_TRUE(StartUpload(console));
  ASSERT_TRUE(console.WaitForScreen("no uploads.")) << console.Screen();
  console.Send("\r\x1b");
  EXPECT_EQ(console.session.WaitForExit(10s), 0);
  const std::string text = board.Log();
  EXPECT_TRUE(Contains(text, "\"function\":32,\"note\":\"the local console has no ZMODEM program"))
      << text;
  EXPECT_TRUE(Contains(text, "\"function\":33,\"note\":\"the local console has no ZMODEM program"))
      << text;
}

}  // namespace

}  // namespace quibe::testing
