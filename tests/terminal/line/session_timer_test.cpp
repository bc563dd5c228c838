// The session's time limits on explicit session times: no clock runs here.
#include "terminal/line/session_timer.h"

#include <gtest/gtest.h>

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using Kind = SessionTimer::Event::Kind;

SessionTime At(std::chrono::milliseconds t) { return t; }

TEST(SessionTimer, TimeLeftGivesTwoNoticesThenEnds) {
  SessionTimer timer({0s, 3});
  EXPECT_EQ(timer.Check(At(0s)).kind, Kind::None);
  EXPECT_EQ(timer.NextEvent(), At(1min));
  EXPECT_EQ(timer.Check(At(59s)).kind, Kind::None);
  const SessionTimer::Event two = timer.Check(At(1min));
  EXPECT_EQ(two.kind, Kind::Notice);
  EXPECT_EQ(two.text, "2 minutes left in this session.");
  EXPECT_FALSE(two.idleWarning);  // stays true whatever the caller types
  EXPECT_EQ(timer.Check(At(61s)).kind, Kind::None);  // given once
  EXPECT_EQ(timer.NextEvent(), At(2min));
  const SessionTimer::Event one = timer.Check(At(2min + 500ms));
  EXPECT_EQ(one.kind, Kind::Notice);
  EXPECT_EQ(one.text, "1 minute left in this session.");
  EXPECT_EQ(timer.NextEvent(), At(3min));
  timer.Activity(At(170s));  // keys do not buy time
  EXPECT_EQ(timer.Check(At(179s)).kind, Kind::None);
  const SessionTimer::Event end = timer.Check(At(3min));
  EXPECT_EQ(end.kind, Kind::End);
  EXPECT_EQ(end.reason, GoneReason::Time);
}

TEST(SessionTimer, ShortTimesGiveOnlyTheNoticesThatFit) {
  struct Case {
    int minutes;
    const char* first;  // the notice of the first check, at the start
  };
  for (const Case c :
       {Case{2, "2 minutes left in this session."}, Case{1, "1 minute left in this session."}}) {
    SCOPED_TRACE(c.minutes);
    SessionTimer timer({0s, c.minutes});
    EXPECT_EQ(timer.Check(At(0s)).text, c.first);
    EXPECT_EQ(timer.Check(At(1ms)).kind, Kind::None);
  }
  SessionTimer none({0s, 0});
  EXPECT_EQ(none.Check(At(0s)).kind, Kind::End);
}

TEST(SessionTimer, NoticesDueTogetherGiveOnlyTheLatest) {
  SessionTimer timer({0s, 10});
  // Nothing was checked for nine and a half minutes (a program ran for the caller).
  const SessionTimer::Event late = timer.Check(At(9min + 30s));
  EXPECT_EQ(late.text, "1 minute left in this session.");
  EXPECT_EQ(timer.Check(At(9min + 31s)).kind, Kind::None);
  EXPECT_EQ(timer.NextEvent(), At(10min));
}

TEST(SessionTimer, IdleTimeOutWarnsTenSecondsBeforeItEnds) {
  SessionTimer timer({60s, -1});
  EXPECT_EQ(timer.NextEvent(), At(50s));
  EXPECT_EQ(timer.Check(At(49s)).kind, Kind::None);
  const SessionTimer::Event warning = timer.Check(At(50s));
  EXPECT_EQ(warning.kind, Kind::Notice);
  EXPECT_EQ(warning.text, "No key: the session ends in 10 seconds.");
  EXPECT_TRUE(warning.idleWarning);  // a key makes it untrue
  EXPECT_EQ(timer.Check(At(55s)).kind, Kind::None);
  EXPECT_EQ(timer.NextEvent(), At(60s));
  // A key starts the idle time again, and the warning comes again when due.
  timer.Activity(At(55s));
  EXPECT_EQ(timer.Check(At(104s)).kind, Kind::None);
  EXPECT_EQ(timer.Check(At(105s)).kind, Kind::Notice);
  const SessionTimer::Event end = timer.Check(At(115s));
  EXPECT_EQ(end.kind, Kind::End);
  EXPECT_EQ(end.reason, GoneReason::Idle);
}

TEST(SessionTimer, TimeOutsOfTenSecondsOrLessEndWithoutWarningAndNoneNeverEnds) {
  SessionTimer shortIdle({10s, -1});
  EXPECT_EQ(shortIdle.NextEvent(), At(10s));
  EXPECT_EQ(shortIdle.Check(At(9999ms)).kind, Kind::None);
  EXPECT_EQ(shortIdle.Check(At(10s)).kind, Kind::End);

  SessionTimer unlimited({0s, -1});
  EXPECT_EQ(unlimited.NextEvent(), SessionTime::max());
  EXPECT_EQ(unlimited.Check(At(std::chrono::hours(1000))).kind, Kind::None);
}

TEST(SessionTimer, TheEarlierOfTimeUpAndIdleEndCounts) {
  SessionTimer timer({90s, 1});
  EXPECT_EQ(timer.Check(At(0s)).kind, Kind::Notice);  // 1 minute left
  EXPECT_EQ(timer.NextEvent(), At(60s));
  EXPECT_EQ(timer.Check(At(60s)).reason, GoneReason::Time);
}

TEST(SessionClock, RunsFasterByItsRate) {
  const SessionClock fast(60.0);
  EXPECT_EQ(fast.RealWait(At(60s)), 1000ms);
  EXPECT_EQ(fast.RealWait(At(1ms)), 1ms);  // rounded up: a wait never ends early
  EXPECT_EQ(fast.RealWait(At(-5s)), 0ms);
  const SessionClock normal;
  EXPECT_EQ(normal.RealWait(At(1500ms)), 1500ms);
  const SessionClock refused(0.0);  // a rate of nothing runs at the normal speed
  EXPECT_EQ(refused.RealWait(At(2s)), 2000ms);
}

}  // namespace

}  // namespace quibe::terminal
