#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "terminal/line/session_timer.h"
#include "terminal/line/terminal_output.h"
#include "terminal/wire/key_decoder.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// How long the rest of an escape sequence may take after its first byte before the bytes
// count as typed on their own (a lone Escape). Terminals send a sequence in one go; this
// leaves room for a slow line.
inline constexpr auto EscapeSequenceWait = std::chrono::milliseconds(200);

// What the waits of a session watch besides the caller's bytes.
struct CallerSettings {
  SessionLimits limits;            // idle time-out and time left
  double clockRate = 1.0;          // the session clock's speed (tests only)
  bool ansi = true;                // notices go on row 1 (ANSI) or on lines of their own
  TelnetFilter* telnet = nullptr;  // the connection speaks telnet: bytes go through it
};

// The input side of the caller's line, and the one place where the host waits. Every wait
// first flushes the output, then sleeps in poll() until a byte comes or the wait is over,
// so a waiting session costs no CPU. Each wait ends the session with CallerGone when the
// caller hangs up (end of input, a read error, a closed output), when no byte has come for
// the idle limit, when the time left is up, or when SIGHUP, SIGTERM or SIGINT arrived; and
// it shows the time-left notices and the idle warning as they fall due.
class CallerInput {
 public:
  CallerInput(int fd, Charset charset, const CallerSettings& settings, TerminalOutput& output);

  // The next key; waits at most `wait` for it and gives nothing when none came.
  std::optional<DecodedKey> Next(std::chrono::milliseconds wait);
  // The next key, however long it takes (the idle limit still applies).
  DecodedKey Wait();

  // Bytes the caller typed that were read elsewhere (during the character-set probe).
  void Feed(std::string_view bytes);
  // The caller was busy elsewhere (in a program the host ran): the idle time starts again.
  void NoteActivity();

 private:
  using Clock = std::chrono::steady_clock;

  void ThrowIfGone();
  void ShowNotice(const std::string& text);
  void ReadUntil(Clock::time_point wake);

  int fd_;
  KeyDecoder decoder_;
  TerminalOutput& output_;
  SessionClock clock_;
  SessionTimer timer_;
  bool ansi_;
  TelnetFilter* telnet_;
  Clock::time_point lastByte_;
  bool ended_ = false;  // end of input or a read error: no more bytes will come
};

}  // namespace quibe::terminal
