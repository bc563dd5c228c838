// A node for each caller: every session holds its node for its whole run, callers of one
// port get distinct nodes, a node held already refuses the session before anything of that
// node's is touched, and a caller past the last node is told that all nodes are busy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <latch>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "terminal/files/node_claim.h"
#include "tests/terminal/program/activated_listener.h"
#include "tests/terminal/program/caller_board.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Every entry gets its own CR LF, the last one too, so {"2", "5"} gives "2\r\n5\r\n".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// One session keeps node 3 while two more ask for it in turn, by option and by drop file.
// Byte-for-byte copies of the holder's files, taken before the attempts, show whether a refused
// session wrote to them.
TEST(NodesForCallers, ANodeHeldAlreadyRefusesTheSessionAndLeavesTheNodesFilesAlone) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  PtySession::Launch first;
  first.arguments = board.Words({"--node", "3", "--level", "10", "--", "-a", "-u"});
  first.stderrPath = board.dir.path + "/stderr1";
  PtyCaller holder(first);
  // The holder's screen has to be up before its activity file is read below, or the text to
  // compare with could be taken too early.
  ASSERT_TRUE(holder.WaitForScreen("(Space)")) << holder.Screen();
  // Node 3's session is at work: its activity file, and an upload it is taking.
  const std::string activity = board.dir.path + "/USERDOES.3";
  const std::string activityText = ReadBytes(activity);
  // An empty text here would make the comparisons after each refusal prove nothing.
  ASSERT_NE(activityText, "");
  const std::string staging = board.dir.path + "/QUIBE.UPL/NODE3";
  mkdir((board.dir.path + "/QUIBE.UPL").c_str(), 0700);
  mkdir(staging.c_str(), 0700);
  WriteBytes(staging + "/RACE.ZIP", "half of an upload");

  const std::string drop = board.dir.path + "/DOOR32.SYS";
  // The last entry, 3, is the node, so this file asks for the holder's node without a --node
  // option.
  WriteBytes(drop, Lines({"2", "5", "0", "Test BBS", "1", "Jo", "Jo", "50", "30", "1", "3"}));
  struct Case {
    const char* how;
    std::vector<std::string> words;
    bool socket;
  };
  const Case cases[] = {
      {"--node 3 on a pseudo-terminal", {"--node", "3", "--", "-a", "-u"}, false},
      {"a DOOR32.SYS of node 3 on its socket", {"--dropfile", drop, "--", "-a", "-u"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Declared outside the branches because each session object ends with its own branch. It stays
    // empty when the program has not ended in time, which also fails the comparison with 5.
    std::optional<int> status;
    std::string screen;
    if (c.socket) {
      SocketSession session({board.Words(c.words), board.dir.path + "/stderr2"});
      EXPECT_TRUE(session.WaitUntil([&] {
        return Contains(session.Screen().Screen(), "Node 3 is in use by another session");
      })) << session.Screen().Screen();
      status = session.WaitForExit(10s);
    } else {
      PtySession::Launch second;
      second.arguments = board.Words(c.words);
      // A path apart from the holder's: the launch truncates the file it opens for stderr.
      second.stderrPath = board.dir.path + "/stderr2";
      PtySession session(second);
      EXPECT_TRUE(session.WaitUntil([&] {
        return Contains(session.Screen(), "Node 3 is in use by another session");
      })) << session.Screen();
      status = session.WaitForExit(10s);
    }
    EXPECT_EQ(status, 5);
    EXPECT_EQ(ReadBytes(activity), activityText);
    EXPECT_EQ(ReadBytes(staging + "/RACE.ZIP"), "half of an upload");
  }
  const std::string log = board.Log();
  // The log is matched as raw text, so the order of these fields matters. The error's closing
  // quote is left out, so more words may follow "in use".
  EXPECT_TRUE(Contains(log, "\"node\":3,\"event\":\"end\",\"reason\":\"node-in-use\",\"file\":\"" +
                                board.dir.path + "/QUIBE.NOD\",\"error\":\"node 3 is in use"))
      << log;
  // The holder goes on as before.
  holder.Send("\x1b");
  EXPECT_EQ(holder.session.WaitForExit(10s), 0);
  // Checked only after the exit, since the holder's own ending is what removes the file.
  EXPECT_FALSE(FileExists(activity));
}

TEST(NodesForCallers, ACallerPastTheLastNodeIsToldAllAreBusy) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  // Thirty-two sessions hold the nodes (as the test's own locks).
  std::vector<std::unique_ptr<terminal::NodeClaim>> held;
  // Nodes 1 to 32 match the --nodes 32 given below, so no node is left for the caller. The vector
  // keeps the claim objects until the test ends.
  for (int node = 1; node <= 32; ++node) {
    held.push_back(std::make_unique<terminal::NodeClaim>());
    std::string error;
    ASSERT_EQ(held.back()->Take(board.dir.path, node, error), terminal::NodeClaim::Result::Taken)
        << error;
  }
  ActivatedListener listener(
      {board.Words({"--telnet", "--nodes", "32", "--", "-a"}), {}, board.dir.path + "/stderr"});
  ASSERT_TRUE(listener.Running());
  TelnetCaller caller(listener.Connect());
  EXPECT_TRUE(caller.WaitForScreen("All 32 nodes are busy. Please call again later."))
      << caller.Screen();
  EXPECT_TRUE(caller.session.WaitForClose(30s));
  const std::string log = board.Log();
  // Node 0 stands in the log for a caller who never got a node.
  EXPECT_TRUE(Contains(log, "\"node\":0,\"event\":\"end\",\"reason\":\"nodes-busy\"")) << log;
  for (int node = 1; node <= 32; ++node) {
    EXPECT_FALSE(FileExists(board.dir.path + "/USERDOES." + std::to_string(node)));
  }
}

// QUIBE_CALLERS sets how many call at once (20 by default).
int CallerCount() {
  const char* text = std::getenv("QUIBE_CALLERS");
  const int count = text != nullptr ? std::atoi(text) : 20;
  // A number outside 2 to 64 falls back to 20 and is not clamped: 100 gives 20, and so does text
  // that atoi reads as 0. At least two are needed because callers 0 and 1 wait for each other
  // during their uploads.
  return count >= 2 && count <= 64 ? count : 20;
}

// Each caller runs in its own thread against one listener. The first latch holds them until all
// are on, the second brings the two uploaders together at their descriptions, and the listing and
// log are read after all threads have joined.
TEST(NodesForCallers, CallersAtOnceOnThePortEachHaveANodeAndTheirFilesWhole) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  const int count = CallerCount();
  ActivatedListener listener(
      {board.Words({"--telnet", "--", "-a"}), {}, board.dir.path + "/stderr"});
  ASSERT_TRUE(listener.Running());
  std::latch allOn(count);
  std::latch bothDescribing(2);
  const std::string expected = ReadBytes(board.downloads + "/HEXVIEW.ZIP");
  // A caller that fails on the way still counts itself off, so the others never wait on it.
  struct CountOff {
    std::latch& latch;
    bool counted = false;
    // Counts at most once, so the explicit call and the destructor can both run without taking the
    // latch below zero, which std::latch does not allow.
    void Now() {
      if (!counted) latch.count_down();
      counted = true;
    }
    ~CountOff() { Now(); }
  };
  // A failed ASSERT returns from this lambda only, ending one caller while the others go on; the
  // CountOff destructors then release whatever latch it still owed.
  const auto call = [&](int index) {
    CountOff on{allOn};
    // Callers from index 2 on start as already counted, because this latch expects only callers 0
    // and 1.
    CountOff describing{bothDescribing, index >= 2};
    const std::string folder = board.dir.path + "/caller" + std::to_string(index);
    mkdir(folder.c_str(), 0755);
    TelnetCaller caller(listener.Connect());
    const bool reached = caller.WaitForScreen("(Space)", 60s);
    on.Now();
    ASSERT_TRUE(reached) << caller.Screen();
    allOn.wait();  // every caller holds a node at once from here
    caller.Send("sk");
    ASSERT_TRUE(caller.WaitForScreen("Limit search scope:", 30s)) << caller.Screen();
    caller.Send("i");
    ASSERT_TRUE(caller.WaitForScreen("Keyword:", 30s)) << caller.Screen();
    caller.Send("hex\r");
    ASSERT_TRUE(caller.WaitForScreen("1 file with \"hex\"", 30s)) << caller.Screen();
    caller.Send("\x1b");
    ASSERT_TRUE(TagAndDownload(caller));
    EXPECT_EQ(caller.Transfer({"rz", "--binary", "--keep-uppercase"}, folder, true, 60s), 0)
        << caller.Screen();
    // Compared inside EXPECT_TRUE so that a mismatch prints the caller's index and not the bytes
    // of both archives.
    EXPECT_TRUE(ReadBytes(folder + "/HEXVIEW.ZIP") == expected) << index;
    ASSERT_TRUE(caller.WaitForScreen("HEXVIEW.ZIP  sent", 30s)) << caller.Screen();
    ASSERT_TRUE(LeaveDownload(caller));
    if (index < 2) {
      const std::string name = "RACE" + std::to_string(index) + ".ZIP";
      // The name added at the end makes the two uploads differ, so contents swapped between the
      // sessions would show in the comparison below.
      WriteBytes(folder + "/" + name, ReadBytes(board.callerFiles + "/RACE.ZIP") + name);
      const bool started = StartUpload(caller);
      // An upload that did not start leaves -1, which fails the check for 0 without running sz.
      const int sent = started ? caller.Transfer({"sz", "--binary", name}, folder, false, 60s) : -1;
      const bool prompted = caller.WaitForScreen("Describe " + name + ":", 30s);
      // Counted before the results are checked, so the other uploader is released whether or not
      // this transfer worked.
      describing.Now();
      EXPECT_EQ(sent, 0) << caller.Screen();
      ASSERT_TRUE(prompted) << caller.Screen();
      bothDescribing.wait();  // both sessions are taking their description at once
      caller.Send("Raced by caller " + std::to_string(index) + "\r");
      ASSERT_TRUE(caller.WaitForScreen("thank you", 30s)) << caller.Screen();
      EXPECT_TRUE(ReadBytes(board.uploads + "/" + name) == ReadBytes(folder + "/" + name));
      caller.Send("\r");
    }
    ASSERT_TRUE(caller.WaitForScreen("(Space)", 30s)) << caller.Screen();
    caller.Send("\x1b");
    EXPECT_TRUE(caller.session.WaitForClose(30s)) << caller.Screen();
  };
  std::vector<std::thread> callers;
  for (int index = 0; index < count; ++index) callers.emplace_back(call, index);
  // The threads use this function's locals by reference, so they must all end before it returns;
  // the joins also complete the listing and log read below.
  for (std::thread& caller : callers) caller.join();

  const std::string listing = ReadBytes(board.uploads + "/FILES.BBS");
  // Both entries must be there whole, up to the line end, although the two sessions were
  // describing their files at the same time.
  EXPECT_TRUE(Contains(listing, "RACE0.ZIP    Raced by caller 0\r\n")) << listing;
  EXPECT_TRUE(Contains(listing, "RACE1.ZIP    Raced by caller 1\r\n")) << listing;
  const std::string log = board.Log();
  std::set<int> nodes;
  const std::regex start("\"node\":([0-9]+),\"event\":\"start\"");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), start); it != std::sregex_iterator();
       ++it) {
    nodes.insert(std::stoi((*it)[1]));
  }
  // The set drops duplicates: with 20 callers, two sharing a node would leave at most 19 entries.
  // A size of 20 with lowest 1 and highest 20 means exactly nodes 1 to 20, with no gap.
  EXPECT_EQ(nodes.size(), static_cast<std::size_t>(count)) << log;
  EXPECT_EQ(*nodes.begin(), 1);
  EXPECT_EQ(*nodes.rbegin(), count);
}

}  // namespace

}  // namespace quibe::testing
