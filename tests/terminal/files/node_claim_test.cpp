/*
 * Checks how sessions hold the numbered nodes of a board, with a NodeClaim standing for each
 * session. Each test starts with a fresh board directory, takes nodes by number or as the first
 * free one, and compares the results. The claims have only the board's path in common, so its node
 * file must decide between objects, threads and processes. A claim keeps its node until the object
 * goes or its process dies, so a test must keep alive what it counts as held.
 */
#include "terminal/files/node_claim.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "tests/host/co_user.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::TempDir;
using Result = NodeClaim::Result;

// Each claim is an open file description of its own, so claims of one process exclude each
// other as another session's would.
TEST(NodeClaim, ANodeIsHeldByOneClaimAtATime) {
  TempDir board;
  std::string error;
  NodeClaim three;
  ASSERT_EQ(three.Take(board.path, 3, error), Result::Taken) << error;
  EXPECT_EQ(three.Node(), 3);
  NodeClaim again;
  EXPECT_EQ(again.Take(board.path, 3, error), Result::InUse);
  EXPECT_EQ(again.Node(), 0);
  // The first free of 1..4 passes over none but the held node.
  auto first = std::make_unique<NodeClaim>();
  // Node 3 is still held by the first claim, so these can get only 1, 2 and 4, and a further try
  // finds all four held.
  NodeClaim second, fourth, none;
  ASSERT_EQ(first->TakeFirstFree(board.path, 4, error), Result::Taken);
  ASSERT_EQ(second.TakeFirstFree(board.path, 4, error), Result::Taken);
  ASSERT_EQ(fourth.TakeFirstFree(board.path, 4, error), Result::Taken);
  EXPECT_EQ(first->Node(), 1);
  EXPECT_EQ(second.Node(), 2);
  EXPECT_EQ(fourth.Node(), 4);
  EXPECT_EQ(none.TakeFirstFree(board.path, 4, error), Result::AllBusy);
  // A claim that goes frees its node.
  first.reset();
  EXPECT_EQ(none.TakeFirstFree(board.path, 4, error), Result::Taken);
  EXPECT_EQ(none.Node(), 1);
}

TEST(NodeClaim, SessionsStartingTogetherNeverShareANode) {
  TempDir board;
  constexpr int Sessions = 24;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::unique_ptr<NodeClaim>> claims;
    // The claims live outside the threads, so a node stays held after its thread ends and all 24
    // are held at once.
    for (int i = 0; i < Sessions; ++i) claims.push_back(std::make_unique<NodeClaim>());
    // Each slot starts as a failure, so a thread that stored nothing would show. Each thread
    // writes its own slot, which needs no lock.
    std::vector<Result> results(Sessions, Result::NoFile);
    std::vector<std::thread> threads;
    for (int i = 0; i < Sessions; ++i) {
      threads.emplace_back([&, i] {
        std::string error;
        results[i] = claims[i]->TakeFirstFree(board.path, Sessions, error);
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<int> nodes;
    for (int i = 0; i < Sessions; ++i) {
      EXPECT_EQ(results[i], Result::Taken);
      nodes.insert(claims[i]->Node());
    }
    // The set drops duplicates: two sessions on one node would leave 23 or fewer.
    EXPECT_EQ(nodes.size(), static_cast<std::size_t>(Sessions));
  }
}

TEST(NodeClaim, TheKernelFreesTheNodeOfAKilledSession) {
  TempDir board;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    NodeClaim held;
    std::string error;
    const char taken = held.Take(board.path, 7, error) == Result::Taken ? 'y' : 'n';
    (void)!write(ready[1], &taken, 1);
    // The child must live on with its claim, since the parent first checks that the node is in
    // use.
    pause();
    _exit(0);
  }
  char taken = 0;
  // This read blocks until the child has tried its claim, so the parent cannot get to node 7
  // first.
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'y');
  std::string error;
  NodeClaim mine;
  EXPECT_EQ(mine.Take(board.path, 7, error), Result::InUse);
  kill(child, SIGKILL);
  // Once the child is reaped its descriptors are closed. Without this wait the next claim could
  // come before the kill has taken effect.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(mine.Take(board.path, 7, error), Result::Taken);
  close(ready[0]);
  close(ready[1]);
}

TEST(NodeClaim, ALinkOrFifoInThePlaceOfTheNodeFileIsRefused) {
  TempDir board;
  TempDir elsewhere;
  const std::string target = elsewhere.path + "/target";
  testing::WriteBytes(target, "");
  ASSERT_EQ(symlink(target.c_str(), NodeFilePath(board.path).c_str()), 0);
  std::string error;
  NodeClaim linked;
  EXPECT_EQ(linked.Take(board.path, 1, error), Result::NoFile);
  EXPECT_NE(error.find("QUIBE.NOD"), std::string::npos) << error;
  // This removes the link, not its target; mkfifo fails on a name that exists.
  unlink(NodeFilePath(board.path).c_str());
  ASSERT_EQ(mkfifo(NodeFilePath(board.path).c_str(), 0600), 0);
  NodeClaim fifo;
  EXPECT_EQ(fifo.TakeFirstFree(board.path, 4, error), Result::NoFile);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(NodeClaim, ABoardThatCannotBeWrittenHoldsNoNode) {
  // A board installed read-only, as the other user of the machine finds it.
  TempDir board;
  ASSERT_EQ(chmod(board.path.c_str(), 0755), 0);
  const auto claimBoth = [&] {
    std::string error;
    NodeClaim first;
    NodeClaim second;
    return first.TakeFirstFree(board.path, 4, error) == Result::ReadOnlyBoard &&
                   second.Take(board.path, 2, error) == Result::ReadOnlyBoard
               ? 0
               : 1;
  };
  if (testing::CanActAsCoUser()) {
    EXPECT_EQ(testing::AsCoUser(claimBoth), 0);
  } else {
    ASSERT_EQ(chmod(board.path.c_str(), 0555), 0);
    EXPECT_EQ(claimBoth(), 0);
    // The owner needs write permission back for the claim below.
    chmod(board.path.c_str(), 0755);
  }
  // Its owner holds nodes as on any board.
  std::string error;
  NodeClaim owner;
  EXPECT_EQ(owner.Take(board.path, 2, error), Result::Taken);
}

}  // namespace

}  // namespace quibe::terminal
