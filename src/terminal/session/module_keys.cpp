#include "terminal/session/module_keys.h"

#include <chrono>

#include "ui/key_input.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Escape = 0x1B;
// The PC's timer ran at 1,193,182 Hz and the BIOS counted every 65,536th beat.
constexpr std::uint64_t TimerHertz = 1193182;
constexpr std::uint64_t TimerBeatsPerTick = 65536;
// The non-waiting read waits at most this long, about one tick.
constexpr auto OneTick = std::chrono::milliseconds(55);

std::uint32_t BiosTicks() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceStart);
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart - seconds);
  const std::uint64_t beats =
      static_cast<std::uint64_t>(seconds.count()) * TimerHertz +
      static_cast<std::uint64_t>(nanoseconds.count()) * TimerHertz / 1000000000u;
  return static_cast<std::uint32_t>(beats / TimerBeatsPerTick);  // wraps like the BIOS count
}

// A key the module would join to an Escape it has just read: a named key's sequence, or a
// "[" that it would take for the start of one.
bool JoinsEscape(const DecodedKey& key) {
  return key.kind == DecodedKey::Kind::Named || key.IsCharacter('[');
}

}  // namespace

std::uint8_t ModuleSequenceLetter(TerminalKey key) {
  switch (key) {
    case TerminalKey::Up:
      return 'A';
    case TerminalKey::Down:
      return 'B';
    case TerminalKey::Right:
      return 'C';
    case TerminalKey::Left:
      return 'D';
    case TerminalKey::Home:
      return 'H';
    case TerminalKey::End:
      return 'K';
    case TerminalKey::Insert:
      return 'R';
    case TerminalKey::Delete:
      return 'S';
    case TerminalKey::PageUp:
      return 'D';  // Left: the module's previous page
    case TerminalKey::PageDown:
      return 'C';  // Right: the module's next page
  }
  return 'A';
}

std::uint8_t ModuleKeyFeed::Next() {
  if (!sequence_.empty()) {
    const std::uint8_t next = sequence_.front();
    sequence_.pop_front();
    return next;
  }
  std::optional<DecodedKey> key = held_;
  held_.reset();
  if (!key) key = input_.Next(OneTick);
  if (!key) return 0;
  if (loneEscapeRead_ && JoinsEscape(*key)) {
    loneEscapeRead_ = false;
    held_ = key;
    tickOffset_ += EscapeWaitTicks;
    return 0;
  }
  loneEscapeRead_ = key->kind == DecodedKey::Kind::Escape;
  switch (key->kind) {
    case DecodedKey::Kind::Character:
      return key->character;
    case DecodedKey::Kind::Escape:
      return Escape;
    case DecodedKey::Kind::Named:
      // The module's sequence for the key, all its bytes at once.
      sequence_.push_back('[');
      sequence_.push_back(ModuleSequenceLetter(key->name));
      return Escape;
  }
  return 0;
}

std::uint32_t ModuleKeyFeed::Ticks() const { return BiosTicks() + tickOffset_; }

}  // namespace quibe::terminal
