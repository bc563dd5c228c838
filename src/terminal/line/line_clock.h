#pragma once

#include <poll.h>

#include <chrono>

namespace quibe::terminal {

// The clock of the caller's line: the time the line's waits are measured on (the wait for
// the rest of an escape sequence, the module's ticks, the session's limits), and the one
// wait for the caller's bytes. A session runs on the steady clock and sleeps in poll(); a
// test sets the time itself, so that a wait costs it no real time.
class LineClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~LineClock() = default;
  virtual TimePoint Now() const = 0;
  // Waits until the line is ready (bytes, a hang-up), an ending signal comes or the time is
  // `until`, as poll() answers: 1 ready, 0 the time is up, -1 with errno (EINTR: a signal).
  virtual int WaitForLine(struct pollfd& line, TimePoint until) = 0;
};

// The steady clock, waiting in poll(); what every session runs on.
LineClock& SteadyLineClock();

}  // namespace quibe::terminal
