// A search over many areas, and the new-files scan over them, read on several threads,
// against the real program: a hangup or an ending signal sent while their threads read (or as
// soon after the Enter as can be) ends the session as it does at a prompt, with the end
// sequence run and the node given back, and a search or a scan left alone shows its rows in
// the areas' order.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

using namespace std::chrono_literals;

constexpr int Areas = 300;
constexpr int FilesAnArea = 40;

// The threads the process runs now.
int Threads(pid_t pid) {
  DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

class SearchSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string board = "[group 1]\nname = Files\n\n";
    for (int area = 1; area <= Areas; ++area) {
      const std::string folder = "a" + std::to_string(area);
      mkdir((dir.path + "/" + folder).c_str(), 0755);
      std::string listing;
      for (int file = 0; file < FilesAnArea; ++file) {
        const std::string name = "F" + std::to_string(area) + "_" + std::to_string(file) + ".ZIP";
        WriteBytes(dir.path + "/" + folder + "/" + name, "PK");
        listing += name + "  Utility, volume " + std::to_string(file) + "\r\n";
      }
      WriteBytes(dir.path + "/" + folder + "/FILES.BBS", listing);
      board += "[area " + std::to_string(area) + "]\nname = Area " + std::to_string(area) +
               "\ngroups = 1\nfiles = " + folder + "\n\n";
    }
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(board, "board.ini", dir.path, error)) << error;
  }

  // The session at the keyword prompt of a search over every area.
  std::unique_ptr<PtySession> AtTheKeywordPrompt() {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", dir.path,
                        "--module",     dir.path + "/QUIBE",
                        "--charset",    "utf8",
                        "--node",       "1",
                        "--log",        LogPath(),
                        "--",           "-u"};  // -u: the node's activity file, removed at the end
    launch.stderrPath = dir.path + "/stderr";
    auto session = std::make_unique<PtySession>(launch);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    session->Send("\r");
    EXPECT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
    session->Send("ski");
    EXPECT_TRUE(session->WaitForText(24, "Keyword:")) << session->Screen();
    return session;
  }

  // The session at the area list, where Enter runs the new-files scan over every area (every
  // file is new: written now, and the caller's last call is 14 days ago).
  std::unique_ptr<PtySession> AtTheScan() {
    WriteBytes(dir.path + "/QUIBE.INI", "[List]\nData=/NEW *\n");
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", dir.path,  "--module", dir.path + "/QUIBE",
                        "--charset",    "utf8",    "--node",   "1",
                        "--log",        LogPath(), "--",       "-u"};
    launch.stderrPath = dir.path + "/stderr";
    auto session = std::make_unique<PtySession>(launch);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    session->Send("\r");
    EXPECT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
    return session;
  }

  // A hangup, SIGHUP, SIGTERM and SIGINT, three times each: a session from start, keys sent,
  // then the signal as soon as its threads are seen, or else once the log holds done.
  void SignalWhileReading(const std::function<std::unique_ptr<PtySession>()>& start,
                          const std::string& keys, const std::string& done) {
    const struct {
      const char* what;
      int signal;  // 0: the line hangs up
      const char* reason;
    } cases[] = {
        {"the line hangs up", 0, "\"reason\":\"hangup\""},
        {"SIGHUP", SIGHUP, "\"reason\":\"hangup\""},
        {"SIGTERM", SIGTERM, "\"reason\":\"signal\""},
        {"SIGINT", SIGINT, "\"reason\":\"signal\""},
    };
    int whileReading = 0;
    for (const auto& c : cases) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
        std::remove(LogPath().c_str());
        auto session = start();
        ASSERT_TRUE(FileExists(dir.path + "/USERDOES.1")) << "the node is not taken";
        session->Send(keys);
        while (Threads(session->Pid()) < 2 &&
               ReadBytes(LogPath()).find(done) == std::string::npos) {
        }
        if (Threads(session->Pid()) > 1) ++whileReading;
        if (c.signal == 0) {
          session->HangUp();
        } else {
          session->Signal(c.signal);
        }
        EXPECT_EQ(session->WaitForExit(20s), 1) << ReadBytes(dir.path + "/stderr");
        EXPECT_NE(EndLine().find(c.reason), std::string::npos) << EndLine();
        EXPECT_FALSE(FileExists(dir.path + "/USERDOES.1")) << "the node is still taken";
      }
    }
    // How often the signal came while the areas were read depends on the machine's speed.
    RecordProperty("signals_while_reading", whileReading);
  }

  std::string LogPath() const { return dir.path + "/quibe.log"; }
  std::string EndLine() const {
    const std::string log = ReadBytes(LogPath());
    const std::size_t end = log.rfind("\"event\":\"end\"");
    return end == std::string::npos ? log : log.substr(end);
  }

  TempDir dir;
};

TEST_F(SearchSignals, AHangupOrASignalWhileTheAreasAreReadEndsTheSessionCleanly) {
  // The search ends with its log line.
  SignalWhileReading([this] { return AtTheKeywordPrompt(); }, "volume 7\r", "\"event\":\"search\"");
}

TEST_F(SearchSignals, ASearchLeftAloneShowsItsRowsInTheAreasOrder) {
  auto session = AtTheKeywordPrompt();
  PtySession& s = *session;
  s.Send("volume 39\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(1).find(" new)") != std::string::npos; }, 20s))
      << s.Screen();
  EXPECT_NE(s.Row(1).find("300 files with \"volume 39\" in 300 areas"), std::string::npos)
      << s.Screen();
  // The first page: areas 1 to 20, each its one file found, in order.
  for (int row = 3; row <= 22; ++row) {
    const std::string area = std::to_string(row - 2);
    EXPECT_NE(s.Row(row).find(area + "  F" + area + "_39.ZIP"), std::string::npos) << s.Screen();
  }
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForText(24, "(Space)")) << s.Screen();
  s.Send("\x1b\x1b");
  EXPECT_EQ(s.WaitForExit(10s), 0);
  EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"search\",\"function\":35,\"pattern\":"
                                      "\"volume 39\",\"areas\":300,\"matches\":300}"),
            std::string::npos)
      << ReadBytes(LogPath());
}

TEST_F(SearchSignals, AHangupOrASignalWhileTheNewFilesScanReadsEndsTheSessionCleanly) {
  // The scan ends with its last area logged.
  SignalWhileReading([this] { return AtTheScan(); }, "\r",
                     "\"area\":" + std::to_string(Areas) + ",");
}

TEST_F(SearchSignals, AScanLeftAloneShowsItsAreasInOrderAndLogsEachInTurn) {
  auto session = AtTheScan();
  PtySession& s = *session;
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil(
      [&] {
        return s.Row(1).find(" new)") != std::string::npos &&
               s.Row(22).find("F1_19.ZIP") != std::string::npos;
      },
      20s))
      << s.Screen();
  EXPECT_NE(s.Row(1).find(std::to_string(Areas) + " file areas, new"), std::string::npos)
      << s.Screen();
  // The first page: area 1's first 20 files, in the listing's order.
  for (int row = 3; row <= 22; ++row) {
    const std::string file = "F1_" + std::to_string(row - 3) + ".ZIP";
    EXPECT_NE(s.Row(row).find("1  " + file), std::string::npos) << s.Screen();
  }
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForText(24, "(Space)")) << s.Screen();
  s.Send("\x1b\x1b");
  EXPECT_EQ(s.WaitForExit(10s), 0);
  // Each area's line in the log, in the areas' order.
  const std::string log = ReadBytes(LogPath());
  std::size_t at = 0;
  for (int area = 1; area <= Areas; ++area) {
    at = log.find("\"event\":\"listing\",\"function\":31,\"area\":" + std::to_string(area) +
                      ",\"files\":" + std::to_string(FilesAnArea) + ",\"offline\":0",
                  at);
    ASSERT_NE(at, std::string::npos) << "area " << area << "\n" << log;
  }
}

}  // namespace
}  // namespace quibe::testing
