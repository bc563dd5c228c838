// The caller's line over pipes: what the host reads, when it flushes, how a session ends,
// and the line input. The line's waits run on the test's clock, but for the signal that
// comes during a real wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_output.h"
#include "terminal/screens/line_input.h"
#include "tests/terminal/line/scripted_line_clock.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (pipe(ends) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    if (read != -1) close(read);
    CloseWrite();
  }
  void CloseWrite() {
    if (write != -1) close(write);
    write = -1;
  }
  void Put(std::string_view bytes) const {
    EXPECT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Whatever is waiting in the pipe now, without waiting for more.
  std::string Take() const {
    std::string bytes;
    struct pollfd ready = {read, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
      char block[256];
      const ssize_t count = ::read(read, block, sizeof block);
      if (count <= 0) break;
      bytes.append(block, static_cast<std::size_t>(count));
    }
    return bytes;
  }
};

GoneReason ReasonOf(const std::function<void()>& wait) {
  try {
    wait();
  } catch (const CallerGone& gone) {
    return gone.reason;
  }
  ADD_FAILURE() << "the wait did not end the session";
  return GoneReason::Time;
}

class CallerLine : public ::testing::Test {
 protected:
  SessionSignals signals;  // first: a signal noted by an earlier test is forgotten
  Pipe keys;
  Pipe screen;
  TerminalOutput output{screen.write, Charset::Utf8};
  ScriptedLineClock clock;
  CallerInput input{keys.read, Charset::Utf8, OnClock(SessionLimits{}), output};

  CallerSettings OnClock(SessionLimits limits) {
    CallerSettings settings{limits};
    settings.clock = &clock;
    return settings;
  }
};

TEST_F(CallerLine, OutputWaitsForTheNextWaitForInput) {
  output.Module("\x04[\n");
  EXPECT_EQ(screen.Take(), "");  // collected, not written byte by byte
  keys.Put("x");
  EXPECT_EQ(input.Next(1s), DecodedKey::Character('x'));
  EXPECT_EQ(screen.Take(), "\x1b[1;34m[\r\n");
}

TEST_F(CallerLine, KeysTypedBeforeAHangupAreReadThenTheSessionEnds) {
  keys.Put("a\x1b");
  keys.CloseWrite();
  EXPECT_EQ(input.Wait(), DecodedKey::Character('a'));
  EXPECT_EQ(input.Wait(), DecodedKey::Escape());
  EXPECT_EQ(ReasonOf([&] { input.Wait(); }), GoneReason::Hangup);
  EXPECT_EQ(ReasonOf([&] { input.Next(10ms); }), GoneReason::Hangup);  // and stays ended
}

TEST_F(CallerLine, ANoWaitReadGivesNothingWhenNothingWaits) {
  const LineClock::TimePoint start = clock.Now();
  EXPECT_FALSE(input.Next(10ms).has_value());
  EXPECT_EQ(clock.Now() - start, 10ms);
}

TEST_F(CallerLine, AClosedOutputEndsTheSession) {
  close(screen.read);
  screen.read = -1;
  output.Module("lost");
  EXPECT_EQ(ReasonOf([&] { input.Next(10ms); }), GoneReason::Hangup);
}

TEST_F(CallerLine, EndingSignalsEndTheWait) {
  for (const auto& [number, reason] :
       {std::pair{SIGTERM, GoneReason::Signal}, std::pair{SIGHUP, GoneReason::Hangup}}) {
    SessionSignals fresh;  // forgets the signal before
    raise(number);
    EXPECT_EQ(ReasonOf([&] { input.Wait(); }), reason) << number;
  }
}

// Blocked signals stay blocked across exec: a BBS that starts its doors with SIGTERM or
// SIGHUP blocked must not leave the session deaf to them.
TEST_F(CallerLine, EndingSignalsThatCameBlockedStillEndTheWait) {
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  GoneReason reason = GoneReason::Time;
  {
    SessionSignals session;
    raise(SIGTERM);
    reason = ReasonOf([&] { input.Next(100ms); });
  }
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGTERM), 1) << "the mask found is the mask left";
  // A SIGTERM still pending goes without ending the test.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction kept = {};
  sigaction(SIGTERM, &ignore, &kept);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTERM, &kept, nullptr);
  EXPECT_EQ(reason, GoneReason::Signal);
}

// A signal that comes while the wait sends the screen, after the wait has looked for one,
// must still end that wait, not leave it asleep until the next key.
TEST_F(CallerLine, ASignalDuringTheFlushEndsTheWaitAfterIt) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const int slow = ends[0];
  const int slowWrite = ends[1];
  // A small pipe holds the flush up until the reader below takes the bytes.
  const int capacity = fcntl(slowWrite, F_SETPIPE_SZ, 4096);
  const std::size_t size = static_cast<std::size_t>(capacity) * 3;
  if (capacity <= 0 || size >= 16384) GTEST_SKIP() << "no pipe small enough here";
  TerminalOutput slowOutput(slowWrite, Charset::Cp437);
  CallerInput waiting(keys.read, Charset::Cp437, CallerSettings{}, slowOutput);
  slowOutput.Raw(std::string(size, 'x'));

  const pthread_t waiter = pthread_self();
  std::thread line([&] {
    char block[4096];
    std::size_t taken = 0;
    // The first bytes show the flush has begun: the wait's look at the signals is behind it.
    ssize_t count = read(slow, block, 1);
    if (count > 0) taken += static_cast<std::size_t>(count);
    pthread_kill(waiter, SIGTERM);
    while (taken < size && (count = read(slow, block, sizeof block)) > 0) {
      taken += static_cast<std::size_t>(count);
    }
    keys.Put("k");  // a key that the wait must not reach
  });
  const GoneReason reason = ReasonOf([&] { waiting.Next(10s); });
  line.join();
  EXPECT_EQ(reason, GoneReason::Signal);
  close(slow);
  close(slowWrite);
}

TEST_F(CallerLine, NoKeyForTheIdleLimitEndsTheSession) {
  CallerInput idle(keys.read, Charset::Utf8, OnClock(SessionLimits{1s}), output);
  const LineClock::TimePoint start = clock.Now();
  EXPECT_EQ(ReasonOf([&] { idle.Wait(); }), GoneReason::Idle);
  EXPECT_EQ(clock.Now() - start, 1s);
}

struct LineCase {
  const char* what;
  std::string typed;
  int maxLength;
  std::string line;
  std::string echo;
};

TEST_F(CallerLine, LineInputEditsAndEnds) {
  const LineCase cases[] = {
      {"plain", "sun\r", 50, "sun", "sun"},
      {"backspace and delete erase",
       "ab\x7f"
       "c\x08"
       "d\x1b[3~e\r",
       50, "ae", "ab\b \bc\b \bd\b \be"},
      {"the maximum length holds", "abcdef\r", 3, "abc", "abc"},
      {"control characters are refused", "a\x01\tb\x1b[A\r", 50, "ab", "ab"},
      {"erasing an empty line does nothing",
       "\x7f"
       "a\r",
       50, "a", "a"},
      {"UTF-8 typed, code page 437 kept", "\xc3\xa9t\xc3\xa9\r", 50, "\x82t\x82", "été"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    keys.Put(c.typed);
    char buffer[128];
    ReadLine(input, output, buffer, c.maxLength);
    output.Flush();
    EXPECT_EQ(std::string(buffer), c.line);
    EXPECT_EQ(screen.Take(), c.echo);
  }
}

TEST_F(CallerLine, EscapeAbandonsTheLine) {
  keys.Put("ab\x1b");  // a lone Escape: known as one once nothing follows it
  char buffer[16];
  const LineClock::TimePoint start = clock.Now();
  ReadLine(input, output, buffer, 15);
  // The Escape counts as one once nothing has followed it for the escape wait.
  EXPECT_EQ(clock.Now() - start, EscapeSequenceWait);
  output.Flush();
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(screen.Take(), "ab\b \b\b \b");
}

}  // namespace

}  // namespace quibe::terminal
