/*
 * Turns elapsed line time into session time and decides from it when a session gets a notice or
 * ends. SessionClock does the scaling; SessionTimer reads no clock and works on the times passed
 * to it. Check changes the record of what has been told, and NextEvent repeats its conditions
 * without changing anything, so the two must stay in step or a wait built on NextEvent would wake
 * at the wrong moment.
 */
#include "terminal/line/session_timer.h"

#include <algorithm>
#include <cmath>

namespace quibe::terminal {

namespace {

constexpr int NoticeMinutes[] = {2, 1};  // in the order they come

std::string MinutesLeftNotice(int minutes) {
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
         " left in this session.";
}

}  // namespace

// A rate of zero or less falls back to 1, since RealWait divides by it.
SessionClock::SessionClock(double rate, const LineClock& line)
    : line_(line), start_(line.Now()), rate_(rate > 0 ? rate : 1.0) {}

SessionTime SessionClock::Now() const {
  const std::chrono::duration<double, std::milli> real = line_.Now() - start_;
  return SessionTime(static_cast<SessionTime::rep>(real.count() * rate_));
}

std::chrono::milliseconds SessionClock::RealWait(SessionTime span) const {
  if (span <= SessionTime(0)) return std::chrono::milliseconds(0);
  // Rounded up so that a wait does not end just short of the event: at rate 60, 1000 ms of session
  // time takes 17 ms, where 16 would reach only 960.
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
      std::ceil(static_cast<double>(span.count()) / rate_)));
}

SessionTimer::SessionTimer(SessionLimits limits, SessionTime start)
    : limits_(limits), start_(start), lastActivity_(start) {}

// Meaningful only when minutesLeft is not negative; callers test that first.
SessionTime SessionTimer::TimeEnd() const {
  return start_ + std::chrono::minutes(limits_.minutesLeft);
}

void SessionTimer::Activity(SessionTime now) {
  lastActivity_ = now;
  idleWarned_ = false;
}

SessionTimer::Event SessionTimer::Check(SessionTime now) {
  Event event;
  const bool timed = limits_.minutesLeft >= 0;
  const bool idleLimited = limits_.idle.count() > 0;
  if (timed && now >= TimeEnd()) {
    event.kind = Event::Kind::End;
    event.reason = GoneReason::Time;
    return event;
  }
  if (idleLimited && now >= IdleEnd()) {
    event.kind = Event::Kind::End;
    event.reason = GoneReason::Idle;
    return event;
  }
  if (timed) {
    int due = 0;  // the fewest minutes left whose notice is due and not given yet
    for (int minutes : NoticeMinutes) {
      if (minutes < lastMinuteNotice_ && minutes <= limits_.minutesLeft &&
          now >= TimeEnd() - std::chrono::minutes(minutes)) {
        // The later, smaller entry overwrites the earlier: if both are due, 1 is told and 2 is
        // then skipped for good.
        due = minutes;
      }
    }
    if (due != 0) {
      lastMinuteNotice_ = due;
      event.kind = Event::Kind::Notice;
      event.text = MinutesLeftNotice(due);
      return event;
    }
  }
  // A minute notice returned above leaves this warning unmarked, so the next Check can still give
  // it.
  if (idleLimited && IdleWarns() && !idleWarned_ && now >= IdleEnd() - IdleWarning) {
    idleWarned_ = true;
    event.kind = Event::Kind::Notice;
    event.idleWarning = true;
    event.text = "No key: the session ends in " + std::to_string(IdleWarning.count()) + " seconds.";
  }
  return event;
}

SessionTime SessionTimer::NextEvent() const {
  SessionTime next = SessionTime::max();
  if (limits_.minutesLeft >= 0) {
    next = std::min(next, TimeEnd());
    for (int minutes : NoticeMinutes) {
      if (minutes < lastMinuteNotice_ && minutes <= limits_.minutesLeft) {
        next = std::min(next, TimeEnd() - std::chrono::minutes(minutes));
      }
    }
  }
  if (limits_.idle.count() > 0) {
    next = std::min(next, IdleEnd());
    if (IdleWarns() && !idleWarned_) next = std::min(next, IdleEnd() - IdleWarning);
  }
  return next;
}

}  // namespace quibe::terminal
