#include "terminal/line/line_clock.h"

#include <algorithm>

#include "terminal/line/session_signals.h"

namespace quibe::terminal {

namespace {

class SteadyClock final : public LineClock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }

  int WaitForLine(struct pollfd& line, TimePoint until) override {
    // Rounded up, so that a wait never ends before its time; at least a millisecond, so
    // that a wait whose time has just come still looks at the line.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Now());
    const long long milliseconds = std::clamp<long long>(left.count(), 1, 24LL * 3600 * 1000);
    return PollUnlessSignalled(&line, 1, static_cast<int>(milliseconds));
  }
};

}  // namespace

LineClock& SteadyLineClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace quibe::terminal
