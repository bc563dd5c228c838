// Fifty nodes of one board at once: fifty quibe programs, each on a pseudo-terminal of its
// own, sharing the board's directory and one log. Waits are for screen conditions with
// generous deadlines; the one time limit asserted is "gone within a second" of a hangup or
// of the Escape's own wait, checked with slack because fifty programs load the machine.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int NodeCount = 50;
constexpr int StartBatch = 10;  // started together, then awaited, so a small machine keeps up
// The run ends within a second of the hangup, or of Escape's half-second wait; the rest is
// slack for a loaded two-core machine.
constexpr auto GoneDeadline = 3s;
constexpr auto ScreenDeadline = 30s;  // fifty programs drawing at once on two cores
constexpr int Blue = 4;
constexpr int TaggedGreen = 2;

const std::string ActivityText = "Browsing in Quibe 2.00";
const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
const std::string Escape = "\x1b";

bool HighlightOn(const PtySession& session, int row) {
  return session.Cell(1, row).background == Blue && session.Cell(6, row).background == Blue &&
         session.Cell(7, row).background != Blue;
}

bool RowStarts(const PtySession& session, int row, std::string_view text) {
  return session.Row(row).rfind(text, 0) == 0;
}

bool InAreaList(const PtySession& session) {
  return session.Row(2).find("(File areas)") != std::string::npos &&
         session.Row(24).find("(Space)") != std::string::npos;
}

std::set<std::string> FileNames(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Processes whose session is one of the nodes': the programs themselves, or anything they
// left behind (login_tty made each program the leader of a session of its own).
std::vector<pid_t> ProcessesInSessions(const std::set<pid_t>& sessions) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadBytes(entry.path().string() + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: state, parent, process group, session.
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    if (fields >> state >> parent >> group >> session && sessions.count(session) != 0)
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

struct Node {
  int number = 0;
  bool hangsUp = false;  // else it ends with Escape
  std::string activityPath;
  std::string stderrPath;
  std::unique_ptr<PtySession> session;
  Clock::time_point endGiven;
  std::optional<int> status;
  Clock::duration endTook{};
};

class ManyNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_FALSE(description.empty());
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", board.path, error)) << error;
    boardFiles = FileNames(board.path);
    // The node file stays: its bytes' locks are what holds each session's node.
    boardFiles.insert("QUIBE.NOD");
    for (int number = 1; number <= NodeCount; ++number) {
      Node node;
      node.number = number;
      node.hangsUp = number % 2 == 1;  // the two ends interleaved across the nodes
      node.activityPath = board.path + "/USERDOES." + std::to_string(number);
      node.stderrPath = files.path + "/stderr." + std::to_string(number);
      nodes.push_back(std::move(node));
    }
  }

  void Launch(Node& node) {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", board.path, "--node", std::to_string(node.number),
                        "--log",        LogPath(),  "--",     "-u"};
    launch.stderrPath = node.stderrPath;
    node.session = std::make_unique<PtySession>(launch);
  }

  // Sends keys to every node, then waits for each screen to show their effect, so that all
  // fifty programs work on their keys at the same time. Stops at the first node that fails.
  bool DriveAll(const std::string& keys, const char* what,
                const std::function<bool(const PtySession&)>& shown) {
    for (Node& node : nodes) node.session->Send(keys);
    for (Node& node : nodes) {
      PtySession& s = *node.session;
      if (!s.WaitUntil([&] { return shown(s); }, ScreenDeadline)) {
        ADD_FAILURE() << what << ": not shown on node " << node.number << "\n" << s.Screen();
        return false;
      }
    }
    return true;
  }

  void ExpectAllRunning(const char* when) {
    for (Node& node : nodes) {
      EXPECT_FALSE(node.session->WaitForExit(0ms).has_value())
          << "node " << node.number << " ended " << when;
    }
  }

  void ExpectActivityFiles() {
    std::set<std::string> expected = boardFiles;
    for (const Node& node : nodes) {
      SCOPED_TRACE("node " + std::to_string(node.number));
      const std::string text = ReadBytes(node.activityPath);
      EXPECT_EQ(text, ActivityText);
      expected.insert("USERDOES." + std::to_string(node.number));
    }
    EXPECT_EQ(FileNames(board.path), expected);  // no other node's name, no stray file
  }

  // Hangs up or sends Escape to every node at once, then watches them all until each has
  // ended or its deadline has passed, noting how long each took. A caller who hangs up has
  // just asked for the next page, so the line drops while that page is being drawn.
  void EndAll() {
    for (Node& node : nodes) {
      node.endGiven = Clock::now();
      if (node.hangsUp) {
        node.session->Send(Right);
        node.session->HangUp();
      } else {
        node.session->Send(Escape);
      }
    }
    for (;;) {
      Node* waiting = nullptr;
      for (Node& node : nodes) {
        if (node.status) continue;
        node.status = node.session->WaitForExit(0ms);
        if (node.status) {
          node.endTook = Clock::now() - node.endGiven;
        } else if (Clock::now() - node.endGiven < GoneDeadline && waiting == nullptr) {
          waiting = &node;
        }
      }
      if (waiting == nullptr) return;
      waiting->session->WaitForExit(10ms);  // reads its output meanwhile
    }
  }

  std::string LogPath() const { return files.path + "/quibe.log"; }

  TempDir board;
  TempDir files;  // the shared log and each node's stderr, apart from the board's files
  std::set<std::string> boardFiles;
  std::vector<Node> nodes;
};

TEST_F(ManyNodes, FiftyNodesRunTogetherAndEachEndsCleanly) {
  for (std::size_t first = 0; first < nodes.size(); first += StartBatch) {
    const std::size_t last = std::min(nodes.size(), first + StartBatch);
    for (std::size_t i = first; i < last; ++i) Launch(nodes[i]);
    for (std::size_t i = first; i < last; ++i) {
      PtySession& s = *nodes[i].session;
      ASSERT_TRUE(s.WaitUntil([&] { return HighlightOn(s, 3); }, ScreenDeadline) &&
                  s.WaitForText(24, "Select a group:", ScreenDeadline))
          << "node " << nodes[i].number << "\n"
          << s.Screen() << ReadBytes(nodes[i].stderrPath);
    }
  }

  // All fifty are running, in raw mode, each with its activity file.
  ExpectAllRunning("before its activity file was read");
  ExpectActivityFiles();
  ExpectAllRunning("while the activity files were read");
  for (Node& node : nodes) {
    EXPECT_EQ(node.session->Modes().c_lflag & (ECHO | ICANON | ISIG), 0u) << node.number;
  }

  ASSERT_TRUE(DriveAll(Down, "Down: the bar on the second group", [](const PtySession& s) {
    return HighlightOn(s, 4) && !HighlightOn(s, 3);
  }));
  ASSERT_TRUE(DriveAll("\r", "Enter: the areas of group 2", [](const PtySession& s) {
    return InAreaList(s) && RowStarts(s, 3, "[   1]") && HighlightOn(s, 3);
  }));
  ASSERT_TRUE(DriveAll(Right, "Right: the next page", [](const PtySession& s) {
    return InAreaList(s) && RowStarts(s, 3, "[  27]") && HighlightOn(s, 3);
  }));
  ASSERT_TRUE(DriveAll(" ", "Space: area 27 tagged, the bar one down", [](const PtySession& s) {
    return HighlightOn(s, 4) && s.Cell(10, 3).foreground == TaggedGreen;
  }));
  ASSERT_TRUE(DriveAll(Left, "Left: the first page again", [](const PtySession& s) {
    return RowStarts(s, 3, "[   1]") && HighlightOn(s, 3) &&
           s.Cell(10, 3).foreground != TaggedGreen;
  }));
  ExpectAllRunning("after its keys");
  ExpectActivityFiles();  // still there, still whole, after fifty sets of keys

  EndAll();
  Clock::duration slowestHangup{};
  Clock::duration slowestEscape{};
  for (const Node& node : nodes) {
    SCOPED_TRACE("node " + std::to_string(node.number));
    ASSERT_TRUE(node.status.has_value())
        << "still running " << GoneDeadline.count() << " s after its end was given";
    EXPECT_EQ(*node.status, node.hangsUp ? 1 : 0);
    EXPECT_FALSE(FileExists(node.activityPath));
    EXPECT_EQ(ReadBytes(node.stderrPath), "");
    Clock::duration& slowest = node.hangsUp ? slowestHangup : slowestEscape;
    slowest = std::max(slowest, node.endTook);
    // Ended by Escape: the line has the modes it had before the program started. A line
    // whose far end was closed is hung up for good and has no modes left to read (tcgetattr
    // fails), so the hung-up half is not checked here.
    if (!node.hangsUp) {
      const struct termios now = node.session->Modes();
      const struct termios& before = node.session->ModesAtStart();
      EXPECT_EQ(now.c_lflag, before.c_lflag);
      EXPECT_EQ(now.c_iflag, before.c_iflag);
      EXPECT_EQ(now.c_oflag, before.c_oflag);
      EXPECT_EQ(now.c_cflag, before.c_cflag);
    }
  }
  EXPECT_EQ(FileNames(board.path), boardFiles);
  // Not asserted beyond the deadline: how long the slowest node of each kind took, printed
  // for the record. An Escape takes effect after the module's wait of 0.49 s.
  const double hangupSeconds = std::chrono::duration<double>(slowestHangup).count();
  const double escapeSeconds = std::chrono::duration<double>(slowestEscape).count();
  std::printf("slowest to end of %d nodes: %.3f s after a hangup, %.3f s after Escape\n", NodeCount,
              hangupSeconds, escapeSeconds);
  RecordProperty("slowest_hangup_seconds", std::to_string(hangupSeconds));
  RecordProperty("slowest_escape_seconds", std::to_string(escapeSeconds));

  // No program and nothing it started is left, and every program has been reaped.
  std::set<pid_t> sessions;
  for (const Node& node : nodes) sessions.insert(node.session->Pid());
  EXPECT_EQ(ProcessesInSessions(sessions), std::vector<pid_t>{});
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  // The shared log: each node's start and end whole on lines of their own.
  const std::string log = ReadBytes(LogPath());
  std::istringstream lines(log);
  int lineCount = 0;
  for (std::string line; std::getline(lines, line); ++lineCount) {
    EXPECT_TRUE(line.rfind("{\"time\":\"", 0) == 0 && line.ends_with('}')) << line;
  }
  EXPECT_EQ(lineCount, 2 * NodeCount) << log;
  for (const Node& node : nodes) {
    SCOPED_TRACE("node " + std::to_string(node.number));
    const std::string head = ",\"node\":" + std::to_string(node.number) + ",\"event\":";
    EXPECT_NE(log.find(head + "\"start\"}\n"), std::string::npos);
    EXPECT_NE(log.find(head + "\"end\",\"reason\":\"" + (node.hangsUp ? "hangup" : "normal") +
                       "\",\"file_group\":2,"),
              std::string::npos);
  }
}

}  // namespace

}  // namespace quibe::testing
