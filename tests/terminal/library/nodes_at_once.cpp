/*
 * Forks a child for each node before waiting for any, so the acts overlap; each act's result comes
 * back as its child's exit status, 0 for true.
 */
#include "tests/terminal/library/nodes_at_once.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace quibe::testing {

void OnNodesAtOnce(int nodes, const std::function<bool(int node)>& act) {
  std::vector<pid_t> children;
  for (int node = 0; node < nodes; ++node) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // _exit keeps the child from returning into the parent's test run.
    if (child == 0) _exit(act(node) ? 0 : 1);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace quibe::testing
