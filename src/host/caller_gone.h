#pragma once

namespace quibe {

// Why a session ended before the module left on its own.
enum class GoneReason { Hangup, Idle, Signal, Time };

// Thrown by a host service when the caller is gone (hangup, idle time-out, a signal). It
// unwinds through the module, whose end sequence runs on the way out, back to the host.
struct CallerGone {
  GoneReason reason = GoneReason::Hangup;
};

}  // namespace quibe
