#pragma once

#include <functional>

namespace quibe::testing {

// Runs act(node) for nodes 0 to nodes - 1, each in a process of its own and all at once, as
// callers on that many nodes do, and waits for every one: each is expected to return true.
void OnNodesAtOnce(int nodes, const std::function<bool(int node)>& act);

}  // namespace quibe::testing
