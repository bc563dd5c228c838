#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "terminal/line/caller_input.h"
#include "terminal/wire/key_decoder.h"

namespace quibe::terminal {

// The letter that ends the module's sequence Escape "[" letter for a terminal key. This
// file is the one place that knows these letters.
std::uint8_t ModuleSequenceLetter(TerminalKey key);

// The module's character reads, fed from the caller's keys: a character as it is, Escape
// as 0x1B, a named key as the module's sequence for it. The module takes an Escape as a key
// of its own only when nothing comes within its wait, so a key that it would join to that
// Escape is held back and the module's wait is made to run out first.
class ModuleKeyFeed {
 public:
  explicit ModuleKeyFeed(CallerInput& input) : input_(input) {}

  // The next character for the module, or 0 when none came within about a tick.
  std::uint8_t Next();
  // The host's tick count as the module sees it: the PC's BIOS count, about 18.2 a second,
  // with the ticks of every wait that was made to run out early.
  std::uint32_t Ticks() const;

 private:
  CallerInput& input_;
  std::deque<std::uint8_t> sequence_;  // the rest of a named key's sequence, still to read
  bool loneEscapeRead_ = false;        // the last character read was an Escape key alone
  std::optional<DecodedKey> held_;     // held back until the module has taken that Escape
  std::uint32_t tickOffset_ = 0;       // ticks the module's escape wait was let run out early
};

}  // namespace quibe::terminal
