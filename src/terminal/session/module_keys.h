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
// as 0x1B, a named key as the module's sequence for it.
//
// An Escape goes to the module as soon as it is typed, and the module's own wait decides
// whether it stands alone: what follows within that wait is read as the rest of its key and
// handed on as the rest of the module's sequence, however long a modern key's form is and
// however its bytes arrive. A key that the module would join to an Escape it has just read
// (a whole named key, a "[", another Escape) is held back and the module's wait is made to
// run out first, so that both reach it as themselves.
class ModuleKeyFeed {
 public:
  explicit ModuleKeyFeed(CallerInput& input) : input_(input) {}

  // The next character for the module. During the module's wait after an Escape, 0 when none
  // came within about a tick; otherwise the read waits until a key comes (or the session
  // ends), since the module then only loops until one does.
  std::uint8_t Next();
  // The host's tick count as the module sees it: the PC's BIOS count, about 18.2 a second on
  // the line's clock, with the ticks of every wait that was made to run out early.
  std::uint32_t Ticks() const;

 private:
  std::optional<DecodedKey> ReadKey();
  void HandOn(const DecodedKey& key);  // queues the module's characters for the key

  CallerInput& input_;
  std::deque<std::uint8_t> characters_;      // for the module, still to read
  std::optional<DecodedKey> held_;           // held back until the module's escape wait is over
  std::optional<std::uint32_t> escapeWait_;  // the module waits after an Escape, since this tick
  std::uint32_t tickOffset_ = 0;             // ticks the module's escape wait was let run out early
};

}  // namespace quibe::terminal
