#pragma once

// What the tests look at of a process while it runs: its children, and its signal mask.
#include <sys/types.h>

#include <vector>

namespace quibe::testing {

// The processes whose parent is pid now (every task's list of children).
std::vector<pid_t> ChildrenOf(pid_t pid);

// Whether every signal that a thread can block is blocked in the calling thread.
bool EverySignalBlocked();

}  // namespace quibe::testing
