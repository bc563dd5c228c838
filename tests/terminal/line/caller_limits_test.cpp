// The waits of a session with its time limits on the test's clock, and on a telnet connection:
// the notices as the caller's terminal gets them, the ends, and keys that arrive clean.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_output.h"
#include "tests/terminal/line/pipe_line.h"
#include "tests/terminal/line/scripted_line_clock.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;

// A byte string literal that may hold NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

GoneReason WaitUntilGone(CallerInput& input) {
  try {
    for (;;) input.Wait();
  } catch (const CallerGone& gone) {
    return gone.reason;
  }
}

// "\0337" is ESC 7.
std::string Notice(const std::string& text) {
  return "\0337\x1b[s\x1b[1;30H\x1b[0;1;33;40m" + std::string(50 - text.size(), ' ') + text +
         "\x1b[0;37;40m\x1b[u\0338";
}

class CallerLimits : public ::testing::Test {
 protected:
  SessionSignals signals;
  PipeLine line;
  TerminalOutput output{line.screen[1], Charset::Cp437};
  ScriptedLineClock clock;
  const LineClock::TimePoint start = clock.Now();

  CallerSettings Settings(std::chrono::seconds idle, int minutes, double rate = 1.0) {
    CallerSettings settings;
    settings.limits = {idle, minutes};
    settings.clockRate = rate;
    settings.clock = &clock;
    return settings;
  }
};

TEST_F(CallerLimits, TimeLeftNoticesComeOnRowOneThenTheTimeIsUp) {
  CallerInput input(line.keys[0], Charset::Cp437, Settings(0s, 2), output);
  EXPECT_EQ(WaitUntilGone(input), GoneReason::Time);
  EXPECT_EQ(clock.Now() - start, 2min);
  EXPECT_EQ(line.Take(),
            Notice("2 minutes left in this session.") + Notice("1 minute left in this session."));
}

TEST_F(CallerLimits, IdleWarningComesBeforeTheIdleEnd) {
  CallerInput input(line.keys[0], Charset::Cp437, Settings(20s, -1), output);
  EXPECT_EQ(WaitUntilGone(input), GoneReason::Idle);
  EXPECT_EQ(clock.Now() - start, 20s);
  EXPECT_EQ(line.Take(), Notice("No key: the session ends in 10 seconds."));
}

// On a clock run faster (as QUIBE_CLOCK_RATE runs a session's), the limits come as much sooner.
TEST_F(CallerLimits, AFasterSessionClockBringsTheLimitsSooner) {
  CallerInput input(line.keys[0], Charset::Cp437, Settings(0s, 2, 600), output);
  EXPECT_EQ(WaitUntilGone(input), GoneReason::Time);
  EXPECT_EQ(clock.Now() - start, 200ms);
}

TEST_F(CallerLimits, WithoutAnsiANoticeIsALineOfItsOwn) {
  CallerSettings settings = Settings(0s, 1);
  settings.ansi = false;
  CallerInput input(line.keys[0], Charset::Cp437, settings, output);
  EXPECT_EQ(WaitUntilGone(input), GoneReason::Time);
  EXPECT_EQ(line.Take(), "\r\n1 minute left in this session.\r\n");
}

TEST_F(CallerLimits, TelnetNegotiationsAreAnsweredAndKeysArriveClean) {
  TelnetFilter telnet;
  output.SpeakTelnet();
  output.Negotiation(telnet.Opening());
  CallerSettings settings;
  settings.telnet = &telnet;
  CallerInput input(line.keys[0], Charset::Cp437, settings, output);
  // The client agrees to echo and SGA, offers its window size with a subnegotiation, and
  // types Down, a 0xFF (doubled) and Enter as CR NUL.
  line.Put(
      Bytes("\xff\xfd\x01\xff\xfb\x03\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"
            "\x1b[B\xff\xff\r\x00q"));
  EXPECT_EQ(input.Wait(), DecodedKey::Named(TerminalKey::Down));
  EXPECT_EQ(input.Wait(), DecodedKey::Character(0xFF));
  EXPECT_EQ(input.Wait(), DecodedKey::Character('\r'));
  EXPECT_EQ(input.Wait(), DecodedKey::Character('q'));
  output.Text(
      "a\xff"
      "b");
  output.Module("\xff\n");
  output.Flush();
  // The opening, the refusal of the window size, then the output with each 0xFF doubled.
  EXPECT_EQ(line.Take(), Bytes("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00"
                               "\xff\xfe\x1f"
                               "a\xff\xff"
                               "b\xff\xff\r\n"));
}

}  // namespace

}  // namespace quibe::terminal
