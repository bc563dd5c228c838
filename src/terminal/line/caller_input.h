#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/line/line_clock.h"
#include "terminal/line/session_timer.h"
#include "terminal/line/terminal_modes.h"
#include "terminal/line/terminal_output.h"
#include "terminal/wire/key_decoder.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// One tick of the PC's BIOS clock: 65,536 beats of its 1,193,182 Hz timer.
inline constexpr auto BiosTick = std::chrono::nanoseconds(65536LL * 1000000000 / 1193182);
// How long each byte of an escape sequence may take after the one before before the bytes
// count as typed on their own: nine ticks, as long as the module waits after an Escape.
inline constexpr auto EscapeSequenceWait = 9 * BiosTick;

// How a read gives an Escape that nothing has followed yet.
enum class LoneEscape : std::uint8_t {
  AfterWait,  // once nothing has followed it for EscapeSequenceWait (the host's own screens)
  AtOnce,     // at once, the reader waiting for the rest of its key itself (the module)
};

// What the waits of a session watch besides the caller's bytes.
struct CallerSettings {
  SessionLimits limits;            // idle time-out and time left
  double clockRate = 1.0;          // the session clock's speed (tests only)
  LineClock* clock = nullptr;      // the line's clock; none: the steady clock (tests set one)
  bool ansi = true;                // notices go on row 1 (ANSI) or on lines of their own
  TelnetFilter* telnet = nullptr;  // the connection speaks telnet: bytes go through it
  TerminalModes* modes = nullptr;  // the terminal's raw mode, taken back after a stop
};

// The input side of the caller's line, and the one place where the host waits. Every wait
// first flushes the output, then sleeps in poll() until a byte comes or the wait is over,
// so a waiting session costs no CPU. Each wait ends the session with CallerGone when the
// caller hangs up (end of input, a read error, a closed output), when no key has come for
// the idle limit (bytes that make no key, such as NUL bytes, terminal reports or an endless
// escape sequence, keep no session alive), when the time left is up, or when SIGHUP, SIGTERM or
// SIGINT arrived; and it shows the time-left notices and the idle warning as they fall due.
class CallerInput {
 public:
  CallerInput(int fd, Charset charset, const CallerSettings& settings, TerminalOutput& output);

  // The next key; waits at most `wait` for it and gives nothing when none came. With
  // LoneEscape::AtOnce an Escape with no byte after it yet is given at once, and the bytes
  // that follow are read as the rest of its key (KeyDecoder::PassEscape) until
  // EndEscapeWait.
  std::optional<DecodedKey> Next(std::chrono::milliseconds wait,
                                 LoneEscape escape = LoneEscape::AfterWait);
  // The reader's wait for the rest of an Escape given at once is over.
  void EndEscapeWait() { decoder_.EndPassedEscape(); }
  // The rest of an Escape given at once has begun to come and is not complete yet.
  bool RestOfKeyUnderWay() const { return decoder_.RestUnderWay(); }
  // The next key, however long it takes (the idle limit still applies).
  DecodedKey Wait();

  // Bytes the caller typed that were read elsewhere (during the character-set probe).
  void Feed(std::string_view bytes);
  // The caller was busy elsewhere (in a program the host ran): the idle time starts again.
  void NoteActivity();
  // The session's clock, the one of its time limits.
  SessionTime Now() const { return clock_.Now(); }
  // The time on the line's clock, the one its waits are measured on.
  LineClock::TimePoint LineNow() const { return line_.Now(); }

 private:
  using TimePoint = LineClock::TimePoint;

  void ThrowIfGone();
  void ShowNotice(const std::string& text);
  // Reads what comes by `wake`, or with none only what is there already; true when bytes came.
  bool ReadUntil(std::optional<TimePoint> wake);

  int fd_;
  KeyDecoder decoder_;
  TerminalOutput& output_;
  LineClock& line_;
  SessionClock clock_;
  SessionTimer timer_;
  bool ansi_;
  TelnetFilter* telnet_;
  TerminalModes* modes_;
  TimePoint lastByte_;
  bool ended_ = false;  // end of input or a read error: no more bytes will come
  // The top row as it was before the idle warning drew over it, until the next key.
  std::optional<std::array<Cell, ModelColumns>> underIdleWarning_;
};

}  // namespace quibe::terminal
