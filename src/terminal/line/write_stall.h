#pragma once

#include <chrono>

namespace quibe::terminal {

// How long a write to the caller may make no progress before the caller counts as gone,
// unless the session sets less (its idle time-out): a caller who stops reading without
// hanging up must not hold the node.
inline constexpr std::chrono::milliseconds LongestWriteStall = std::chrono::seconds(30);

}  // namespace quibe::terminal
