// Menu functions handed back to the BBS: the real quibe under a pseudo-terminal ends the
// session at once on such a function, with an exit status of its own and the request in the
// result file, while every other function is carried out as before.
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

constexpr int HandedOffStatus = 10;
constexpr int Blue = 4;
const std::string Down = "\x1b[B";

bool BarOn(const PtySession& session, int row) { return session.Cell(1, row).background == Blue; }

class HandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", board.path, error)) << error;
    // Codes as an import writes them; area 8 has none.
    WriteBytes(board.path + "/areacode.txt", "; codes\n1=main_uploads\n5=prog_howto\n");
  }

  // Quibe on the demo board, in the areas of group 2 (areas 1, 5, 8, ... on rows 3, 4, 5).
  std::unique_ptr<PtySession> StartInGroupTwo(std::vector<std::string> more) {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", board.path, "--charset", "utf8",
                        "--log",        LogPath(),  "--result",  ResultPath()};
    launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
    launch.arguments.insert(launch.arguments.end(), {"--", "-u"});
    auto session = std::make_unique<PtySession>(launch);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    EXPECT_TRUE(FileExists(Activity()));
    session->Send(Down + "\r");
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3);
    })) << session->Screen();
    return session;
  }

  std::string LogPath() const { return files.path + "/quibe.log"; }
  std::string ResultPath() const { return files.path + "/result"; }
  std::string Activity() const { return board.path + "/USERDOES.1"; }

  TempDir board;
  TempDir files;
};

TEST_F(HandOff, ADownloadOfTaggedAreasEndsTheRunWithTheRequestAndItsCodes) {
  auto session = StartInGroupTwo({"--handoff", "31,32"});
  // Areas 1 and 8 tagged, then Transfer, Download, Tagged.
  session->Send(" " + Down + " ");  // Space tags and moves the bar on
  ASSERT_TRUE(session->WaitUntil([&] { return BarOn(*session, 6); })) << session->Screen();
  session->Send("td");
  ASSERT_TRUE(session->WaitForText(24, "Limit search scope:")) << session->Screen();
  session->Send("t");
  EXPECT_EQ(session->WaitForExit(10s), HandedOffStatus) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()),
            "FileGroup=2\nFileArea=0\nOptionFlags=10\n"
            "Function=32\nData=+1 +8 \nAreas=1 8\nCodes=main_uploads -\n");
  // The module's end ran: no activity file, no temporary result left, the terminal as it was.
  EXPECT_FALSE(FileExists(Activity()));
  EXPECT_EQ(ReadBytes(files.path + "/result.new." + std::to_string(session->Pid())), "");
  EXPECT_EQ(session->Modes().c_lflag, session->ModesAtStart().c_lflag);
  const std::string log = ReadBytes(LogPath());
  EXPECT_NE(log.find("\"event\":\"handoff\",\"function\":32,\"data\":\"+1 +8 \",\"areas\":\"1 "
                     "8\",\"codes\":\"main_uploads -\"}\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("\"event\":\"menu\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"event\":\"end\",\"reason\":\"handoff\",\"file_group\":2"),
            std::string::npos)
      << log;
}

TEST_F(HandOff, TheHostConfigurationHandsOffAListingWithTheSysopsDataExactly) {
  WriteBytes(board.path + "/QUIBE.INI", "[List]\nFunction = 31\nData = /L \"x=y\"\n");
  const std::string config = files.path + "/quibe-host.ini";
  WriteBytes(config, "[Host]\nHandoff = 31 35\n");
  auto session = StartInGroupTwo({"--config", config, "--module", board.path + "/QUIBE"});
  session->Send(Down + "\r");  // list area 5
  EXPECT_EQ(session->WaitForExit(10s), HandedOffStatus) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()),
            "FileGroup=2\nFileArea=5\nOptionFlags=10\n"
            "Function=31\nData=/L \"x=y\" 5\nAreas=5\nCodes=prog_howto\n");
  EXPECT_FALSE(FileExists(Activity()));
}

// A lone CR in the data text (a settings file's Data, say) would start a line of its own for
// a reader that splits at CR, and so a second request; written as an escape, it cannot.
TEST_F(HandOff, AControlByteInTheDataTextCannotStartALineOfItsOwn) {
  WriteBytes(board.path + "/QUIBE.INI", "[List]\nFunction = 31\nData = x\rFunction=33\r\n");
  auto session = StartInGroupTwo({"--handoff", "31", "--module", board.path + "/QUIBE"});
  session->Send(Down + "\r");  // list area 5
  EXPECT_EQ(session->WaitForExit(10s), HandedOffStatus) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()),
            "FileGroup=2\nFileArea=5\nOptionFlags=10\n"
            "Function=31\nData=x\\x0DFunction=33 5\nAreas=5\nCodes=prog_howto\n");
}

// A configuration that hands off, used by a door line without --result (one host
// configuration for the BBS's script and a plain door, say), stops before the caller's first
// screen with the configuration at fault, instead of ending the door at the first listing
// and losing the request.
TEST_F(HandOff, AHandOffWithoutAResultFileIsRefusedAtTheStart) {
  const std::string config = files.path + "/quibe-host.ini";
  WriteBytes(config, "[Host]\nHandoff = 31\n");
  PtySession::Launch launch;
  launch.arguments = {"--system-dir", board.path, "--config", config, "--log", LogPath()};
  PtySession session(launch);
  EXPECT_EQ(session.WaitForExit(10s), 2) << session.Screen();
  EXPECT_EQ(session.Screen().find("Select a group:"), std::string::npos) << session.Screen();
  const std::string log = ReadBytes(LogPath());
  EXPECT_NE(log.find("\"reason\":\"config\",\"file\":\"" + config + "\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("no --result names the file"), std::string::npos) << log;
  EXPECT_FALSE(FileExists(Activity()));

  // On the command line too: a usage error of the run, said on the terminal.
  PtySession::Launch direct;
  direct.arguments = {"--system-dir", board.path, "--handoff", "31", "--", "-u"};
  PtySession onItsOwn(direct);
  EXPECT_EQ(onItsOwn.WaitForExit(10s), 2) << onItsOwn.Screen();
  EXPECT_NE(onItsOwn.Screen().find("no --result names the file"), std::string::npos)
      << onItsOwn.Screen();
  EXPECT_FALSE(FileExists(Activity()));
}

// The module's upload names no area: the request names the one under the bar, so that the
// BBS's script puts the upload there and not in whatever area the BBS had as current.
TEST_F(HandOff, AnUploadIsHandedOffForTheAreaUnderTheBar) {
  auto session = StartInGroupTwo({"--handoff", "33"});
  session->Send(Down);
  ASSERT_TRUE(session->WaitUntil([&] { return BarOn(*session, 4); })) << session->Screen();
  session->Send("tu");  // Transfer, Upload on area 5
  EXPECT_EQ(session->WaitForExit(10s), HandedOffStatus) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()),
            "FileGroup=2\nFileArea=5\nOptionFlags=10\nFunction=33\nData=\nAreas=5\n"
            "Codes=prog_howto\n");
}

TEST_F(HandOff, ASearchOfEveryAreaNamesThemAll) {
  auto session = StartInGroupTwo({"--handoff", "35"});
  session->Send("sk");
  ASSERT_TRUE(session->WaitForText(24, "Limit search scope:")) << session->Screen();
  session->Send("i");
  EXPECT_EQ(session->WaitForExit(10s), HandedOffStatus) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()),
            "FileGroup=2\nFileArea=0\nOptionFlags=10\nFunction=35\nData=*\nAreas=*\nCodes=*\n");
}

TEST_F(HandOff, StartedAgainInTheResultsGroupTheCallerIsBackInItsAreaList) {
  auto first = StartInGroupTwo({"--handoff", "31"});
  first->Send(Down + "\r");  // list area 5: handed off
  ASSERT_EQ(first->WaitForExit(10s), HandedOffStatus) << first->Screen();
  ASSERT_EQ(ReadBytes(ResultPath()).rfind("FileGroup=2\n", 0), 0u);

  // What a BBS's script does next: quibe with the module's -a -n and the result's group.
  PtySession::Launch launch;
  launch.arguments = {"--system-dir", board.path,   "--charset", "utf8", "--handoff", "31",
                      "--result",     ResultPath(), "--",        "-a",   "-n",        "2"};
  PtySession again(launch);
  ASSERT_TRUE(again.WaitUntil([&] {
    return again.Row(24).find("(Space)") != std::string::npos && BarOn(again, 3);
  })) << again.Screen();
  // Group 2's areas from its first, the bar on it (tags and the bar's place are not kept).
  EXPECT_EQ(again.Row(3).rfind("[   1]", 0), 0u) << again.Screen();
  EXPECT_EQ(again.Row(4).rfind("[   5]", 0), 0u) << again.Screen();
  EXPECT_EQ(again.Row(5).rfind("[   8]", 0), 0u) << again.Screen();
  again.Send("\x1b");  // Escape leaves Quibe: the script's loop ends
  EXPECT_EQ(again.WaitForExit(10s), 0) << again.Screen();
  EXPECT_EQ(ReadBytes(ResultPath()), "FileGroup=0\nFileArea=0\nOptionFlags=10\n");
}

TEST_F(HandOff, AFunctionNotListedIsStillShownAndTheRunEndsAsBefore) {
  auto session = StartInGroupTwo({"--handoff", "32"});
  session->Send("\r");  // list area 1: function 31, not handed off, the host's own listing
  ASSERT_TRUE(session->WaitForText(1, "List files  (menu function 31)")) << session->Screen();
  session->Send("\r");
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Row(24).find("(Space)") != std::string::npos && BarOn(*session, 3);
  })) << session->Screen();
  session->Send("\x1b\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0) << session->Screen();
  EXPECT_EQ(ReadBytes(ResultPath()), "FileGroup=2\nFileArea=1\nOptionFlags=10\n");
  const std::string log = ReadBytes(LogPath());
  EXPECT_NE(log.find("\"event\":\"menu\",\"function\":31,\"data\":\"1\"}"), std::string::npos);
  EXPECT_EQ(log.find("\"event\":\"handoff\""), std::string::npos);
}

}  // namespace

}  // namespace quibe::testing
