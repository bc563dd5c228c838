#include "terminal/session/module_keys.h"

#include <chrono>

#include "ui/key_input.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Escape = 0x1B;
// While the module waits after an Escape, a read waits at most this long, about one tick.
constexpr auto OneTick = std::chrono::milliseconds(55);
// Otherwise the module only waits for a key: the read sleeps until one comes (the session's
// notices and its end come from within the wait).
constexpr auto UntilAKey = std::chrono::hours(24);

// The BIOS count of the ticks of the PC's clock at that time; wraps as it did.
std::uint32_t BiosTicks(LineClock::TimePoint now) {
  return static_cast<std::uint32_t>(now.time_since_epoch() / BiosTick);
}

static_assert(EscapeSequenceWait == EscapeWaitTicks * BiosTick,
              "the wait for a sequence's next byte is the module's escape wait");

// A key the module would join to an Escape it has just read: a whole named key's sequence,
// a "[" that it would take for the start of one, or an Escape it would take for a character.
bool JoinsEscape(const DecodedKey& key) {
  return (key.kind == DecodedKey::Kind::Named && !key.escapePassed) || key.IsCharacter('[') ||
         key.kind == DecodedKey::Kind::Escape;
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
  if (characters_.empty()) {
    std::optional<DecodedKey> key = held_;
    held_.reset();
    if (!key) key = ReadKey();
    if (!key) {
      // An empty read at the end of the module's wait ends it: bytes are keys afresh.
      if (escapeWait_ && Ticks() - *escapeWait_ >= EscapeWaitTicks) {
        escapeWait_.reset();
        input_.EndEscapeWait();
      }
      return 0;
    }
    if (escapeWait_ && JoinsEscape(*key)) {
      escapeWait_.reset();
      held_ = key;
      tickOffset_ += EscapeWaitTicks;
      return 0;
    }
    HandOn(*key);
  }
  const std::uint8_t next = characters_.front();
  characters_.pop_front();
  return next;
}

std::optional<DecodedKey> ModuleKeyFeed::ReadKey() {
  // The module looks at its clock between reads only in its wait after an Escape.
  const std::chrono::milliseconds wait = escapeWait_ ? OneTick : UntilAKey;
  std::optional<DecodedKey> key = input_.Next(wait, LoneEscape::AtOnce);
  // Once the rest of an Escape's key has begun, the read waits for all of it, as long as
  // each byte follows the one before within the wait. The module's wait cannot run out
  // meanwhile: it looks at the time only when a read comes back empty.
  while (!key && input_.RestOfKeyUnderWay()) key = input_.Next(OneTick, LoneEscape::AtOnce);
  return key;
}

void ModuleKeyFeed::HandOn(const DecodedKey& key) {
  const bool restOfKey = key.escapePassed && escapeWait_.has_value();
  escapeWait_.reset();
  switch (key.kind) {
    case DecodedKey::Kind::Character:
      characters_.push_back(key.character);
      return;
    case DecodedKey::Kind::Escape:
      characters_.push_back(Escape);
      escapeWait_ = Ticks();
      return;
    case DecodedKey::Kind::Named:
      // The module's sequence for the key, all its bytes at once; after an Escape passed on
      // its own, the rest of it.
      if (!restOfKey) characters_.push_back(Escape);
      characters_.push_back('[');
      characters_.push_back(ModuleSequenceLetter(key.name));
      return;
  }
}

std::uint32_t ModuleKeyFeed::Ticks() const { return BiosTicks(input_.LineNow()) + tickOffset_; }

}  // namespace quibe::terminal
