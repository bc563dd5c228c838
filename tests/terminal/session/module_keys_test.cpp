// Keys from the caller's line through the terminal host into the module's GetKey: each key
// the terminal sent arrives as that one key, in every form the decoder knows, also when an
// Escape is followed at once by a cursor key (found by the terminal_keys fuzz target), and
// when a key's bytes arrive apart, each within the module's wait after the one before. The
// line's clock is the test's: the bytes arrive on it as planned, and no wait takes real time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/caller_gone.h"
#include "terminal/line/caller_input.h"
#include "terminal/session/terminal_host.h"
#include "tests/terminal/line/scripted_line_clock.h"
#include "ui/key_input.h"

namespace quibe::terminal {
namespace {

using namespace std::chrono_literals;

// Bytes that reach the line a while after the ones before them, as a slow line or a person
// brings them.
struct Arrival {
  std::chrono::milliseconds after;
  std::string bytes;
};

// The test's side of the caller's line: the arrivals reach it on the clock's time, then the
// line hangs up.
class TimedLine {
 public:
  TimedLine(std::vector<Arrival> arrivals, ScriptedLineClock& clock) {
    EXPECT_EQ(::pipe(ends_), 0);
    // What comes at once is on the line before the host reads.
    auto first = arrivals.begin();
    for (; first != arrivals.end() && first->after == 0ms; ++first) Write(first->bytes);
    for (; first != arrivals.end(); ++first) {
      clock.After(first->after, [this, bytes = first->bytes] { Write(bytes); });
    }
    clock.After(0ms, [this] { HangUp(); });
  }
  ~TimedLine() {
    HangUp();
    ::close(ends_[0]);
  }
  int Keys() const { return ends_[0]; }

 private:
  void Write(const std::string& bytes) {
    EXPECT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUp() {
    if (ends_[1] != -1) ::close(ends_[1]);
    ends_[1] = -1;
  }

  int ends_[2] = {-1, -1};
};

CallerSettings OnClock(ScriptedLineClock& clock, CallerSettings settings = {}) {
  settings.clock = &clock;
  return settings;
}

// One caller's terminal host on a line, as the module sees it.
struct HostOnLine {
  HostOnLine(int line, const CallerSettings& settings)
      : nowhere(::open("/dev/null", O_WRONLY)),
        output(nowhere, Charset::Utf8),
        input(line, Charset::Utf8, settings, output),
        host(options, output, input, log) {}
  ~HostOnLine() { ::close(nowhere); }

  int nowhere;
  TerminalOutput output;
  CallerInput input;
  HostOptions options;
  SessionLog log{"", 1};
  TerminalHost host;
};

// Reads the module's keys from the line until the session ends.
std::vector<KeyCode> KeysOf(std::vector<Arrival> arrivals) {
  ScriptedLineClock clock;
  TimedLine line(std::move(arrivals), clock);
  HostOnLine on(line.Keys(), OnClock(clock));
  UiContext context(on.host);
  InstallKeyHook(context);
  std::vector<KeyCode> keys;
  try {
    for (;;) keys.push_back(GetKey(context));
  } catch (const CallerGone&) {
    // The line is at its end.
  }
  RemoveKeyHook(context);
  return keys;
}

// Sends the bytes down a line at once; it then hangs up.
std::vector<KeyCode> KeysOf(const std::string& bytes) { return KeysOf({{0ms, bytes}}); }

struct Case {
  const char* what;
  std::string bytes;
  std::vector<KeyCode> keys;
};

TEST(EscapeThenCursorTest, EveryKeyArrivesAsItself) {
  const Case cases[] = {
      {"Escape, then Up at once", "\x1b\x1b[A", {KeyEscape, KeyUp}},
      {"Escape, then an application-mode Down", "\x1b\x1bOB", {KeyEscape, KeyDown}},
      {"Escape, then Page Up", "\x1b\x1b[5~", {KeyEscape, KeyLeft}},
      {"two Escapes, then Right", "\x1b\x1b\x1b[C", {KeyEscape, KeyEscape, KeyRight}},
      {"Escape, then Enter", "\x1b\r", {KeyEscape, KeyEnter}},
      {"cursor keys back to back", "\x1b[A\x1b[B", {KeyUp, KeyDown}},
      {"between characters", "a\x1b\x1b[Dz", {'a', KeyEscape, KeyLeft, 'z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeysOf(c.bytes), c.keys);
  }
}

// The host reads the line 256 bytes at a time: an Escape that ends one read is no lone
// Escape while the next read already holds what follows it, here a dropped Ctrl-Page Up
// (found by the terminal_keys fuzz target).
TEST(ModuleKeysTest, AnEscapeAtTheEndOfAReadWaitsForTheBytesAlreadyThere) {
  const std::string bytes =
      std::string(255, 'a') + "\x1b" + std::string(255, 'b') + "\x1b" + "[5;5~x";
  std::vector<KeyCode> keys(255, 'a');
  keys.push_back(KeyEscape);
  keys.insert(keys.end(), 255, 'b');
  keys.push_back('x');
  EXPECT_EQ(KeysOf(bytes), keys);
}

// Every terminal key, in each form terminals send it, reaches the module as its own key;
// Page Up and Page Down turn the module's page.
TEST(ModuleKeysTest, EveryFormOfEveryKeyReachesTheModuleAsItsKey) {
  const Case cases[] = {
      {"ANSI cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {KeyUp, KeyDown, KeyRight, KeyLeft}},
      {"application-mode cursor keys",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {KeyUp, KeyDown, KeyRight, KeyLeft}},
      {"Home", "\x1b[H\x1b[1~\x1b[7~\x1bOH", {KeyHome, KeyHome, KeyHome, KeyHome}},
      {"End", "\x1b[K\x1b[F\x1b[4~\x1b[8~\x1bOF", {KeyEnd, KeyEnd, KeyEnd, KeyEnd, KeyEnd}},
      {"Insert and Delete",
       "\x1b[R\x1b[2~\x1b[S\x1b[3~",
       {KeyInsert, KeyInsert, KeyDelete, KeyDelete}},
      {"Page Up and Page Down", "\x1b[5~\x1b[6~", {KeyLeft, KeyRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeysOf(c.bytes), c.keys);
  }
}

// The module's own wait after an Escape is the only one: the host hands the Escape on as
// soon as it comes, and the module's next reads find nothing while its wait runs.
TEST(ModuleKeysTest, AnEscapeReachesTheModuleAsSoonAsItIsTyped) {
  ScriptedLineClock clock;
  TimedLine line({{0ms, "\x1b"}, {1500ms, "q"}}, clock);
  HostOnLine on(line.Keys(), OnClock(clock));
  const LineClock::TimePoint typed = clock.Now();
  EXPECT_EQ(on.host.GetCharacter(), 0x1B);  // the first read, with the Escape just there
  EXPECT_EQ(clock.Now(), typed);
  EXPECT_EQ(on.host.GetCharacter(), 0);
  int emptyReads = 1;
  while (on.host.GetCharacter() != 'q') ++emptyReads;
  EXPECT_EQ(clock.Now() - typed, 1500ms);
  // The reads come back empty only while the module's wait of nine ticks runs, a read a
  // little over a tick (eight when the wait began late in a tick); then one read sleeps until
  // the "q".
  EXPECT_GE(emptyReads, 8);
  EXPECT_LE(emptyReads, 9);
}

// With no Escape pending the module only waits for a key, so the read waits for one however
// many ticks that takes, and an idle session sleeps: the idle warning is shown and the idle
// time-out ends the session from within that one read, which never comes back empty.
TEST(ModuleKeysTest, WithNoEscapePendingAReadWaitsForAKeyOrTheSessionsEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ScriptedLineClock clock;
  CallerSettings settings;
  settings.limits.idle = 20s;
  {
    HostOnLine on(ends[0], OnClock(clock, settings));
    const LineClock::TimePoint start = clock.Now();
    int emptyReads = 0;
    try {
      for (;;) {
        if (on.host.GetCharacter() == 0) ++emptyReads;
      }
    } catch (const CallerGone& gone) {
      EXPECT_EQ(gone.reason, GoneReason::Idle);
    }
    EXPECT_EQ(emptyReads, 0);
    EXPECT_EQ(clock.Now() - start, 20s);
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

struct TimedCase {
  const char* what;
  std::vector<Arrival> arrivals;
  std::vector<KeyCode> keys;
};

// Each gap is half the module's wait of nine ticks (0.49 s), each late byte twice it.
TEST(ModuleKeysTest, KeysWhoseBytesArriveApartAreStillThoseKeys) {
  const TimedCase cases[] = {
      {"Down, Escape apart from the rest", {{0ms, "\x1b"}, {250ms, "[B"}}, {KeyDown}},
      {"Down, a byte at a time", {{0ms, "\x1b"}, {250ms, "["}, {250ms, "B"}}, {KeyDown}},
      {"application-mode Up, a byte at a time",
       {{0ms, "\x1b"}, {250ms, "O"}, {250ms, "A"}},
       {KeyUp}},
      {"Page Down, a byte at a time",
       {{0ms, "\x1b"}, {250ms, "["}, {250ms, "6"}, {250ms, "~"}},
       {KeyRight}},
      {"End, its last byte apart", {{0ms, "\x1b[4"}, {250ms, "~"}}, {KeyEnd}},
      {"Escape, then a letter", {{0ms, "\x1b"}, {250ms, "s"}}, {KeyEscape, 's'}},
      {"Escape, then Up", {{0ms, "\x1b"}, {250ms, "\x1b[A"}}, {KeyEscape, KeyUp}},
      {"Escape, then a function key: the Escape alone",
       {{0ms, "\x1b"}, {250ms, "OP"}, {1000ms, "q"}},
       {KeyEscape, 'q'}},
      {"Escape, then \"[\" alone",
       {{0ms, "\x1b"}, {250ms, "["}, {1000ms, "q"}},
       {KeyEscape, '[', 'q'}},
      {"a lone Escape, then bytes after its wait",
       {{0ms, "\x1b"}, {1000ms, "[B"}},
       {KeyEscape, '[', 'B'}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeysOf(c.arrivals), c.keys);
  }
}

}  // namespace
}  // namespace quibe::terminal
