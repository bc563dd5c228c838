// How a run ends, through the real program: a start that fails in a caller's session is written
// to the session log with the file's full path and a reason of its own, and reaches stderr
// only when stderr is not the caller's line; on a local terminal the message comes after
// the terminal is given back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// A DOOR32.SYS of a caller on stdio (comm type 0).
std::string StdioDoor32() {
  return Lines({"0", "0", "0", "Test BBS", "1", "Jane Doe", "Jane", "10", "30", "1", "2"});
}

class StartFailures : public ::testing::Test {
 protected:
  TempDir dir;    // the node's directory: drop file, log
  TempDir empty;  // a system directory without a board
  std::string LogPath() const { return dir.path + "/quibe.log"; }
  std::string EndLine() const {
    const std::string log = ReadBytes(LogPath());
    const std::size_t end = log.rfind("\"event\":\"end\"");
    return end == std::string::npos ? log : log.substr(end);
  }

  std::unique_ptr<PtySession> Start(std::vector<std::string> arguments, std::string stderrPath,
                                    std::string workingDirectory = "", bool logged = true) {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", empty.path, "--module", dir.path + "/QUIBE"};
    if (logged) launch.arguments.insert(launch.arguments.end(), {"--log", LogPath()});
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    launch.stderrPath = std::move(stderrPath);
    launch.workingDirectory = std::move(workingDirectory);
    return std::make_unique<PtySession>(launch);
  }
};

TEST_F(StartFailures, AMissingCatalogueInAStdioDoorIsLoggedAndNotShownToTheCaller) {
  WriteBytes(dir.path + "/DOOR32.SYS", StdioDoor32());
  // stderr is the caller's terminal, as it is for a stdio door.
  auto session = Start({"--dropfile", dir.path + "/DOOR32.SYS"}, "");
  EXPECT_EQ(session->WaitForExit(10s), 3);
  EXPECT_EQ(session->Transcript().find("quibe:"), std::string::npos) << session->Transcript();
  EXPECT_EQ(session->Transcript().find("FGROUPS"), std::string::npos);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(session->Row(row), "") << session->Screen();
  const std::string end = EndLine();
  EXPECT_NE(end.find("\"reason\":\"no-catalogue\""), std::string::npos) << end;
  EXPECT_NE(end.find("\"file\":\"" + empty.path + "/FGROUPS.PB\""), std::string::npos) << end;
  EXPECT_NE(end.find("\"error\":\"No such file or directory\""), std::string::npos) << end;
  EXPECT_EQ(session->Modes().c_lflag, session->ModesAtStart().c_lflag);
}

TEST_F(StartFailures, ABadDropFileIsLoggedWithItsFullPathAndStderrOnlyWhenItIsNotTheLine) {
  WriteBytes(dir.path + "/DOOR32.SYS",
             Lines({"0", "0", "0", "BBS", "1", "A", "B", "10", "soon", "1", "1"}));
  const struct {
    const char* what;
    bool stderrToFile;
  } cases[] = {{"stderr is the caller's terminal", false}, {"stderr is a file", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(LogPath().c_str());
    const std::string errors = c.stderrToFile ? dir.path + "/stderr" : "";
    // Named relative to the working directory: the log has the full path all the same.
    auto session = Start({"--dropfile", "DOOR32.SYS"}, errors, dir.path);
    EXPECT_EQ(session->WaitForExit(10s), 2);
    const std::string end = EndLine();
    EXPECT_NE(end.find("\"reason\":\"drop-file\""), std::string::npos) << end;
    EXPECT_NE(end.find("\"file\":\"" + dir.path + "/DOOR32.SYS\""), std::string::npos) << end;
    EXPECT_NE(end.find("minutes left: 'soon'"), std::string::npos) << end;
    EXPECT_EQ(end.find("file_group"), std::string::npos) << "the module never ran";
    if (c.stderrToFile) {
      EXPECT_NE(ReadBytes(errors).find("quibe: DOOR32.SYS:9: minutes left"), std::string::npos)
          << ReadBytes(errors);
    } else {
      EXPECT_EQ(session->Transcript().find("quibe:"), std::string::npos) << session->Transcript();
    }
  }
}

TEST_F(StartFailures, ASocketDoorsMissingCatalogueLeavesTheScreenClearedAndSaysWhyOnStderr) {
  WriteBytes(dir.path + "/DOOR32.SYS",
             Lines({"2", "5", "0", "BBS", "1", "Jane Doe", "Jane", "10", "30", "1", "2"}));
  SocketSession s({{"--dropfile", dir.path + "/DOOR32.SYS", "--system-dir", empty.path, "--module",
                    dir.path + "/QUIBE", "--log", LogPath()},
                   dir.path + "/stderr"});
  EXPECT_EQ(s.WaitForExit(10s), 3);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(s.Screen().Row(row), "") << s.Screen().Screen();
  EXPECT_NE(EndLine().find("\"reason\":\"no-catalogue\""), std::string::npos) << EndLine();
  const std::string errors = ReadBytes(dir.path + "/stderr");
  EXPECT_NE(errors.find("quibe: cannot open " + empty.path + "/FGROUPS.PB"), std::string::npos)
      << errors;
}

TEST_F(StartFailures, OnALocalTerminalTheMessageComesAfterTheTerminalIsGivenBack) {
  // The sysop's console: no drop file, no node, no log.
  auto session = Start({}, "", "", false);
  EXPECT_EQ(session->WaitForExit(10s), 3);
  const std::string& bytes = session->Transcript();
  const std::size_t message = bytes.find("quibe: cannot open " + empty.path + "/FGROUPS.PB");
  ASSERT_NE(message, std::string::npos) << bytes;
  // The terminal's own colours come back before the message, the end of the session's output.
  EXPECT_LT(bytes.rfind("\x1b[0m", message), message);
}

// The README's door line without a drop file, as Synchronet's and ENiGMA's stdio doors run it:
// stderr is the caller's terminal, and nothing of the host's reaches it.
TEST_F(StartFailures, ADoorLineWithoutDropFileKeepsItsFailuresOffTheCallersScreen) {
  WriteBytes(dir.path + "/bad.ini", "[Host]\nIdleTimeout = soon\n");
  const struct {
    const char* what;
    std::vector<std::string> words;
    int status;
    const char* reason;
    std::string file;
    const char* error;
  } cases[] = {
      {"no board",
       {"--node", "2", "--level", "10", "--", "-u"},
       3,
       "no-catalogue",
       empty.path + "/FGROUPS.PB",
       "No such file or directory"},
      {"a bad setting",
       {"--node", "2", "--config", dir.path + "/bad.ini", "--", "-u"},
       2,
       "config",
       dir.path + "/bad.ini",
       "IdleTimeout: 'soon'"},
      {"a log alone",
       {"--", "-u"},
       3,
       "no-catalogue",
       empty.path + "/FGROUPS.PB",
       "No such file or directory"},
      {"a wrong word", {"--node", "2", "--level", "x"}, 2, "usage", "", "--level: 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(LogPath().c_str());
    auto session = Start(c.words, "");
    EXPECT_EQ(session->WaitForExit(10s), c.status);
    EXPECT_EQ(session->Transcript().find("quibe"), std::string::npos) << session->Transcript();
    EXPECT_EQ(session->Transcript().find("--"), std::string::npos) << session->Transcript();
    const std::string end = EndLine();
    EXPECT_NE(end.find(std::string("\"reason\":\"") + c.reason + "\""), std::string::npos) << end;
    if (!c.file.empty()) {
      EXPECT_NE(end.find("\"file\":\"" + c.file + "\""), std::string::npos) << end;
    }
    EXPECT_NE(end.find(c.error), std::string::npos) << end;
  }
}

}  // namespace

}  // namespace quibe::testing
