// The conventions sysops know from other doors, on the real program: -D with a folder and
// every DORINFOx.DEF name form and CHAIN.TXT, -L, an unknown switch, --max-minutes over the
// drop file's time, the log a door session keeps by default, and a function the board lacks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

const std::string DorInfo =
    "Shadow Board\r\nSam\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nANNA\r\nKARENINA\r\n"
    "Moscow\r\n1\r\n30\r\n25\r\n-1\r\n";

// CHAIN.TXT of 32 lines: alias Shadow, level 30, ANSI, 1500 seconds left, node 7.
std::string Chain(const std::string& node) {
  return "12\nShadow\nJane Doe\n\n30\nF\n0\n05/01/24\n80\n24\n30\n0\n0\n1\n1\n1500.00\n"
         "/bbs/gfiles/\n/bbs/data/\nlog.txt\n38400\n1\nShadow Board\nSam\n36000\n120\n0\n0\n0\n"
         "0\n8N1\n38400\n" +
         node + "\n";
}

class DoorConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini"),
                                       "board.ini", board.path, error))
        << error;
  }

  std::unique_ptr<PtySession> Start(std::vector<std::string> arguments,
                                    std::vector<std::string> environment = {}) {
    PtySession::Launch launch;
    launch.arguments = std::move(arguments);
    launch.stderrPath = work.path + "/stderr";
    launch.workingDirectory = work.path;
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    return std::make_unique<PtySession>(launch);
  }

  // Runs to the group list and out again with Escape; the session log's text.
  std::string RunToTheGroups(std::vector<std::string> arguments) {
    auto session = Start(std::move(arguments));
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    session->Send("\x1b");
    EXPECT_EQ(session->WaitForExit(10s), 0) << ReadBytes(work.path + "/stderr");
    return ReadBytes(LogPath());
  }

  std::string LogPath() const { return work.path + "/quibe.log"; }

  TempDir board;
  TempDir node;  // the folder a package writes its drop file in
  TempDir work;
};

TEST_F(DoorConventions, DashDWithAFolderFindsTheDropFileInEveryNameForm) {
  const struct {
    const char* name;
    std::string text;
    int node;
  } cases[] = {
      {"DORINFO1.DEF", DorInfo, 1},
      {"dorinfo9.def", DorInfo, 9},
      {"DORINFO0.DEF", DorInfo, 10},
      {"DORINFOa.DEF", DorInfo, 11},
      {"DORINFOA.DEF", DorInfo, 10},
      {"DORINFOF.DEF", DorInfo, 15},
      {"DORINFO10.DEF", DorInfo, 16},
      {"CHAIN.TXT", Chain("7"), 7},
      {"chain.txt", Chain("12"), 12},
      {"door32.sys", "0\n-1\n0\nBBS\n1\nA\nShadow\n9\n9\n1\n5\n", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    WriteBytes(folder.path + "/" + c.name, c.text);
    std::remove(LogPath().c_str());
    const std::string log =
        RunToTheGroups({"-D", folder.path, "--system-dir", board.path, "--log", LogPath()});
    EXPECT_NE(log.find("\"node\":" + std::to_string(c.node) + ",\"event\":\"start\""),
              std::string::npos)
        << log;
  }
  // Glued to the switch, a file, as OpenDoors takes it too.
  WriteBytes(node.path + "/DORINFOb.DEF", DorInfo);
  const std::string log = RunToTheGroups(
      {"-D" + node.path + "/DORINFOb.DEF", "--system-dir", board.path, "--log", LogPath()});
  EXPECT_NE(log.find("\"node\":12,\"event\":\"start\",\"caller\":\"ANNA KARENINA\""),
            std::string::npos)
      << log;
}

TEST_F(DoorConventions, AFolderWithoutADropFileAndAnUnknownSwitchAreUsageErrors) {
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"-D", node.path}, "no drop file in the folder"},
      {{"-P", "1"}, "unknown option -P"},
      {{"-x"}, "unknown option -x"},
      {{"-L", "-D", node.path}, "-L is a run at the console without a drop file"},
      {{"-L=yes"}, "-L takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"--system-dir", board.path});
    auto session = Start(words);
    EXPECT_EQ(session->WaitForExit(10s), 2);
    const std::string errors = ReadBytes(work.path + "/stderr");
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(session->Screen().find("Select a group:"), std::string::npos);
  }
}

TEST_F(DoorConventions, LocalModeIsTheSysopWhoSeesTheSysopsGroup) {
  const std::string log = RunToTheGroups({"-L", "--system-dir", board.path, "--log", LogPath()});
  EXPECT_NE(log.find("\"caller\":\"Sysop\""), std::string::npos) << log;
  auto session = Start({"-l", "--system-dir", board.path});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  EXPECT_NE(session->Screen().find("Sysop Corner"), std::string::npos);  // level 100
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  // --level says less.
  auto caller = Start({"-L", "--level", "0", "--system-dir", board.path});
  ASSERT_TRUE(caller->WaitForText(24, "Select a group:")) << caller->Screen();
  EXPECT_EQ(caller->Screen().find("Sysop Corner"), std::string::npos);
  caller->Send("\x1b");
  EXPECT_EQ(caller->WaitForExit(10s), 0);
}

TEST_F(DoorConventions, MaxMinutesCapsTheDropFilesTime) {
  // ENiGMA writes 546 minutes; three at sixty times the speed give the first notice at once.
  WriteBytes(node.path + "/door32.sys",
             "2\r\n-1\r\n115200\r\nBBS\r\n1\r\nA\r\nShadow\r\n30\r\n"
             "546\r\n1\r\n1\r\n");
  auto session = Start({"-D", node.path, "--system-dir", board.path, "--max-minutes", "3",
                        "--idle-timeout", "0", "--charset", "utf8"},
                       {"QUIBE_CLOCK_RATE=60"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  EXPECT_TRUE(session->WaitForText(1, "2 minutes left in this session.")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(DoorConventions, ADoorSessionLogsBesideTheModuleByDefault) {
  WriteBytes(
      node.path + "/DOOR.SYS",
      "COM0:\n0\n8\n3\nY\nY\nY\nY\nY\nJohn Smith\nTown\n1\n2\nX\n30\n1\n01/01/24\n600\n10\nGR\n");
  TempDir module;
  RunToTheGroups({"-D", node.path, "--system-dir", board.path, "--module", module.path + "/QUIBE"});
  const std::string log = ReadBytes(module.path + "/QUIBE.LOG");
  EXPECT_NE(log.find("\"node\":3,\"event\":\"start\",\"caller\":\"John Smith\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("\"event\":\"end\",\"reason\":\"normal\""), std::string::npos) << log;
  // Where the default log cannot be written the door still runs, without one.
  auto session =
      Start({"-D", node.path, "--system-dir", board.path, "--module", "/proc/no-such/QUIBE"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  // Without a drop file there is no default log.
  RunToTheGroups({"--system-dir", board.path, "--module", board.path + "/QUIBE"});
  EXPECT_FALSE(FileExists(board.path + "/QUIBE.LOG"));
}

// A menu function that is neither the host's own nor mapped to a program (a settings file
// naming a function of another BBS): the caller reads that the board lacks it, with the
// data text, and the sysop's log names the function and the data.
TEST_F(DoorConventions, AFunctionNeitherBuiltInNorMappedIsNotAvailableOnThisBoard) {
  WriteBytes(board.path + "/QUIBE.INI", "[List]\nFunction = 77\nData = /Q\n");
  auto session = Start({"--system-dir", board.path, "--module", board.path + "/QUIBE", "--log",
                        LogPath(), "--charset", "utf8"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\r");  // the first group's areas
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("\r");  // list the first area: function 77
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Screen().find("Menu function 77 is not available on this board.") !=
           std::string::npos;
  })) << session->Screen();
  EXPECT_NE(session->Screen().find("/Q 1"), std::string::npos) << session->Screen();
  EXPECT_EQ(session->Screen().find("without a BBS"), std::string::npos) << session->Screen();
  session->Send("\r");  // back to the areas
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("\x1b");  // these settings leave Quibe from the area list
  EXPECT_EQ(session->WaitForExit(10s), 0) << session->Screen();
  const std::string log = ReadBytes(LogPath());
  EXPECT_NE(log.find("\"event\":\"unavailable\",\"function\":77,\"data\":\"/Q 1\""),
            std::string::npos)
      << log;
}

TEST_F(DoorConventions, ADoorSessionsFailuresAreInItsDefaultLog) {
  // The sysop's first try: the catalogue is not where the system directory says, or the
  // drop file is broken. The caller sees nothing of it; the log beside the module says why.
  WriteBytes(node.path + "/DOOR32.SYS", "0\n-1\n0\nBBS\n1\nA\nShadow\n9\n9\n1\n5\n");
  TempDir module;
  TempDir empty;
  auto missing =
      Start({"-D", node.path, "--system-dir", empty.path, "--module", module.path + "/QUIBE"});
  EXPECT_EQ(missing->WaitForExit(10s), 3);
  std::string log = ReadBytes(module.path + "/QUIBE.LOG");
  EXPECT_NE(log.find("\"reason\":\"no-catalogue\""), std::string::npos) << log;
  EXPECT_NE(log.find(empty.path + "/FGROUPS.PB"), std::string::npos) << log;

  WriteBytes(node.path + "/DOOR32.SYS", "0\n-1\n0\nBBS\n1\nA\nShadow\nlots\n9\n1\n5\n");
  auto broken =
      Start({"-D", node.path, "--system-dir", board.path, "--module", module.path + "/QUIBE"});
  EXPECT_EQ(broken->WaitForExit(10s), 2);
  log = ReadBytes(module.path + "/QUIBE.LOG");
  EXPECT_NE(log.find("\"reason\":\"drop-file\""), std::string::npos) << log;
  EXPECT_NE(log.find(node.path + "/DOOR32.SYS"), std::string::npos) << log;
}

}  // namespace

}  // namespace quibe::testing
