#pragma once

#include <chrono>
#include <string>

#include "host/caller_gone.h"
#include "terminal/line/line_clock.h"

namespace quibe::terminal {

// How long the session has run, on the session's clock.
using SessionTime = std::chrono::milliseconds;

// The clock of the session's time limits: the line's clock from the start of the session,
// run faster by rate (tests run a ten-minute session in seconds; rate is 1 otherwise).
class SessionClock {
 public:
  explicit SessionClock(double rate = 1.0, const LineClock& line = SteadyLineClock());
  SessionTime Now() const;
  // The real time that span of session time takes, rounded up.
  std::chrono::milliseconds RealWait(SessionTime span) const;

 private:
  const LineClock& line_;
  LineClock::TimePoint start_;
  double rate_;
};

struct SessionLimits {
  std::chrono::seconds idle{0};  // 0: no idle time-out
  int minutesLeft = -1;          // -1: no limit on the session's time
};

// The session's time limits, pure logic over session times: the time left (notices at 2
// minutes and at 1 minute left, the end at 0) and the idle time-out (a warning 10 seconds
// before it, for time-outs longer than that). Each notice is given once, at the first check
// after it is due; when several are due at once only the latest is given.
class SessionTimer {
 public:
  struct Event {
    enum class Kind { None, Notice, End } kind = Kind::None;
    GoneReason reason = GoneReason::Idle;  // for End: Time or Idle
    std::string text;                      // for Notice: one line of at most 50 characters
    bool idleWarning = false;              // for Notice: the warning a key makes untrue
  };

  explicit SessionTimer(SessionLimits limits, SessionTime start = SessionTime(0));

  // The caller typed something (or a program ran for them): the idle time starts again.
  void Activity(SessionTime now);
  // What is due now: the session's end, else a notice not given yet, else nothing.
  Event Check(SessionTime now);
  // The session time at which Check next has something to say; SessionTime::max() if never.
  SessionTime NextEvent() const;

  static constexpr auto IdleWarning = std::chrono::seconds(10);

 private:
  SessionTime TimeEnd() const;
  SessionTime IdleEnd() const { return lastActivity_ + limits_.idle; }
  bool IdleWarns() const { return limits_.idle > IdleWarning; }

  SessionLimits limits_;
  SessionTime start_;
  SessionTime lastActivity_;
  int lastMinuteNotice_ = 3;  // the minutes left last told (notices for 2 and 1 come)
  bool idleWarned_ = false;
};

}  // namespace quibe::terminal
