#pragma once

#include <chrono>
#include <optional>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_output.h"

namespace quibe::terminal {

// How long the rest of an escape sequence may take after its first byte before the bytes
// count as typed on their own (a lone Escape). Terminals send a sequence in one go; this
// leaves room for a slow line.
inline constexpr auto EscapeSequenceWait = std::chrono::milliseconds(200);

// The input side of the caller's line, and the one place where the host waits. Every wait
// first flushes the output, then sleeps in poll() until a byte comes or the wait is over,
// so a waiting session costs no CPU. Each wait ends the session with CallerGone when the
// caller hangs up (end of input, a read error, a closed output), when no byte has come for
// the idle limit, or when SIGHUP, SIGTERM or SIGINT arrived.
class CallerInput {
 public:
  // idleLimit of zero turns the idle time-out off.
  CallerInput(int fd, Charset charset, std::chrono::seconds idleLimit, TerminalOutput& output);

  // The next key; waits at most `wait` for it and gives nothing when none came.
  std::optional<DecodedKey> Next(std::chrono::milliseconds wait);
  // The next key, however long it takes (the idle limit still applies).
  DecodedKey Wait();

 private:
  using Clock = std::chrono::steady_clock;

  void ThrowIfGone();
  void ReadUntil(Clock::time_point wake);

  int fd_;
  KeyDecoder decoder_;
  std::chrono::seconds idleLimit_;
  TerminalOutput& output_;
  Clock::time_point lastByte_;
  bool ended_ = false;  // end of input or a read error: no more bytes will come
};

}  // namespace quibe::terminal
