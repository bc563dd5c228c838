#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

#include "terminal/line/line_clock.h"
#include "terminal/line/session_signals.h"

namespace quibe::terminal {

// A line clock that the test sets. It stands still while the host works; a wait that finds
// nothing on the line moves it on at once, to the next thing the test planned (bytes that
// reach the line, a hang-up) when that falls within the wait, else to the wait's end. So a
// session's waits take no real time, and what happens when is exactly as planned.
class ScriptedLineClock final : public LineClock {
 public:
  // `happen` is done once the clock reaches `after` past the last planned time (or the start).
  void After(std::chrono::milliseconds after, std::function<void()> happen) {
    planAt_ += after;
    planned_.push_back({planAt_, std::move(happen)});
  }
  // The time moves on by itself, as between the host's reads.
  void Advance(std::chrono::milliseconds span) { now_ += span; }

  TimePoint Now() const override { return now_; }

  int WaitForLine(struct pollfd& line, TimePoint until) override {
    for (;;) {
      const int ready = PollUnlessSignalled(&line, 1, 0);
      if (ready != 0) return ready;
      if (planned_.empty() || planned_.front().at > until) {
        now_ = std::max(now_, until);
        // Else a test that waits for what it never planned would spin here for ever.
        if (planned_.empty() && now_ - start_ > std::chrono::days(30)) {
          throw std::logic_error("the line waits for bytes that the test never planned");
        }
        return 0;
      }
      now_ = std::max(now_, planned_.front().at);
      const std::function<void()> happen = std::move(planned_.front().happen);
      planned_.pop_front();
      happen();
    }
  }

 private:
  struct Planned {
    TimePoint at;
    std::function<void()> happen;
  };

  // Any time: the module's tick count starts wherever the clock does.
  TimePoint now_ = TimePoint(std::chrono::hours(1000));
  const TimePoint start_ = now_;
  TimePoint planAt_ = now_;
  std::deque<Planned> planned_;
};

}  // namespace quibe::terminal
