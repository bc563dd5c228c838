// Whose line a session is on: a remote caller (a listener's socket on stdin, a door line that
// names a node) gets ZMODEM and never a path of the board's; only the sysop's console, a
// terminal with no drop file and no node, is shown where the files lie. Each refusal is logged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/remote_caller.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Line Files\n"
    "[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class CallersLine : public ::testing::Test {
 protected:
  TempDir dir;
  std::string downloads = dir.path + "/dl";
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";
  std::string log = dir.path + "/quibe.log";

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    for (const std::string& d : {downloads, uploads, callerFiles}) mkdir(d.c_str(), 0755);
    WriteBytes(downloads + "/HEXVIEW.ZIP", Random(70000, 1));
    WriteBytes(downloads + "/FILES.BBS", "HEXVIEW.ZIP  A hex viewer\r\n");
    WriteBytes(uploads + "/FILES.BBS", "");
    WriteBytes(callerFiles + "/RACE.ZIP", Random(40000, 2));
  }

  std::vector<std::string> Words(std::vector<std::string> more) const {
    std::vector<std::string> words = {"--system-dir",      dir.path, "--module",
                                      dir.path + "/QUIBE", "--log",  log,
                                      "--upload-area",     "2"};
    words.insert(words.end(), more.begin(), more.end());
    return words;
  }

  // Tags the one file of area 1 and starts its download.
  static void TagAndDownload(RemoteCaller& c) {
    ASSERT_TRUE(c.WaitForScreen("(Space)")) << c.Screen();
    c.Send("\r");
    ASSERT_TRUE(c.WaitForScreen("HEXVIEW.ZIP")) << c.Screen();
    c.Send(" ");
    ASSERT_TRUE(c.WaitForScreen("Batch: 1 file")) << c.Screen();
    c.Send("d");
    ASSERT_TRUE(c.WaitForScreen("1 file, 70,000 bytes")) << c.Screen();
    c.Send("\r");
  }
  static void StartUpload(RemoteCaller& c) {
    ASSERT_TRUE(c.WaitForScreen("(Transfer)")) << c.Screen();
    c.Send("t");
    ASSERT_TRUE(c.WaitForScreen("Transfer files:")) << c.Screen();
    c.Send("u");
  }
};

TEST_F(CallersLine, ARemoteCallerDownloadsAndUploadsOverZmodemAndSeesNoPath) {
  struct Case {
    const char* line;
    std::function<std::unique_ptr<RemoteCaller>()> start;
  };
  const Case cases[] = {
      {"a listener's telnet socket on stdin, no drop file, no node",
       [&] {
         SocketSession::Launch launch{Words({"--telnet", "--charset", "cp437", "--", "-a"}), dir.path + "/stderr", true};
         return std::make_unique<TelnetCaller>(launch);
       }},
      {"a door line on a pseudo-terminal, its node given, no drop file",
       [&] {
         PtySession::Launch launch;
         launch.arguments = Words({"--node", "2", "--level", "10", "--", "-a"});
         launch.stderrPath = dir.path + "/stderr";
         return std::make_unique<PtyCaller>(launch);
       }},
  };
  for (const Case& line : cases) {
    SCOPED_TRACE(line.line);
    std::filesystem::remove(callerFiles + "/HEXVIEW.ZIP");
    std::filesystem::remove(uploads + "/RACE.ZIP");
    WriteBytes(uploads + "/FILES.BBS", "");
    std::unique_ptr<RemoteCaller> caller = line.start();
    TagAndDownload(*caller);
    EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, callerFiles, true), 0)
        << caller->Screen();
    EXPECT_TRUE(ReadBytes(callerFiles + "/HEXVIEW.ZIP") == ReadBytes(downloads + "/HEXVIEW.ZIP"));
    ASSERT_TRUE(caller->WaitForScreen("HEXVIEW.ZIP  sent")) << caller->Screen();
    caller->Send("\r");
    StartUpload(*caller);
    EXPECT_EQ(caller->Transfer({"sz", "--binary", "RACE.ZIP"}, callerFiles, false), 0)
        << caller->Screen();
    ASSERT_TRUE(caller->WaitForScreen("Describe RACE.ZIP:")) << caller->Screen();
    caller->Send("A race\r");
    ASSERT_TRUE(caller->WaitForScreen("thank you")) << caller->Screen();
    EXPECT_TRUE(ReadBytes(uploads + "/RACE.ZIP") == ReadBytes(callerFiles + "/RACE.ZIP"));
    EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "RACE.ZIP     A race\r\n");
    // Nothing the caller was sent names where the board lies.
    EXPECT_FALSE(Contains(caller->Transcript(), dir.path));
    EXPECT_FALSE(Contains(caller->Transcript(), "No ZMODEM terminal"));
  }
}

TEST_F(CallersLine, TheSysopsConsoleSeesThePathsAndTheLogSaysWhy) {
  PtySession::Launch launch;
  launch.arguments = Words({"--", "-a"});
  launch.stderrPath = dir.path + "/stderr";
  PtyCaller console(launch);
  TagAndDownload(console);
  ASSERT_TRUE(console.WaitForScreen("No ZMODEM terminal is on this line")) << console.Screen();
  EXPECT_TRUE(Contains(console.Screen(), downloads + "/HEXVIEW.ZIP")) << console.Screen();
  console.Send("\r");
  StartUpload(console);
  ASSERT_TRUE(console.WaitForScreen("no uploads.")) << console.Screen();
  console.Send("\r\x1b");
  EXPECT_EQ(console.session.WaitForExit(10s), 0);
  const std::string text = ReadBytes(log);
  EXPECT_TRUE(Contains(text, "\"function\":32,\"note\":\"the local console has no ZMODEM program"))
      << text;
  EXPECT_TRUE(Contains(text, "\"function\":33,\"note\":\"the local console has no ZMODEM program"))
      << text;
}

}  // namespace

}  // namespace quibe::testing
