#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "terminal/wire/output_translation.h"

namespace quibe::terminal {

// The keys of a terminal beyond its characters, by their own names.
enum class TerminalKey : std::uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
};

// A key as the caller's terminal typed it, after the host's decoding.
struct DecodedKey {
  enum class Kind : std::uint8_t {
    Character,  // character: a code page 437 byte
    Escape,     // the Escape key on its own
    Named,      // name: a key the terminal sends as an escape sequence
  };
  Kind kind = Kind::Character;
  std::uint8_t character = 0;
  TerminalKey name = TerminalKey::Up;
  // Named: its Escape went to the reader on its own (KeyDecoder::PassEscape) before the rest
  // of its sequence came; the key is that rest.
  bool escapePassed = false;

  static DecodedKey Character(std::uint8_t c) { return {Kind::Character, c}; }
  static DecodedKey Escape() { return {Kind::Escape}; }
  static DecodedKey Named(TerminalKey key, bool escapePassed = false) {
    return {Kind::Named, 0, key, escapePassed};
  }
  bool Is(TerminalKey key) const { return kind == Kind::Named && name == key; }
  bool IsCharacter(std::uint8_t c) const { return kind == Kind::Character && character == c; }
  bool operator==(const DecodedKey&) const = default;
};

// Turns the bytes a terminal sends into keys; a push parser that knows nothing of time.
//
// - The escape sequences of the keys in the table of key_decoder.cpp are those keys: the
//   cursor keys, Home, End, Insert, Delete, Page Up and Page Down in the forms terminals
//   send them (Escape "[" letter, Escape "O" letter, Escape "[" number "~").
// - Every other complete sequence of Escape "[" or Escape "O" (function keys, modified keys,
//   focus reports, bracketed-paste marks, mouse reports) is dropped whole.
// - Escape followed by any other byte is the Escape key, then that byte read afresh: Escape
//   then a letter is two keys.
// - CR LF and CR NUL are one Enter (CR), a lone LF is Enter too, NUL is dropped.
// - In UTF-8 mode a character reaches the reader as its code page 437 byte, or not at all
//   when the code page has none; in CP437 mode every byte is a character.
//
// An incomplete sequence waits for more bytes; when none come in time the reader calls
// Expire, which makes a lone Escape the Escape key and drops anything longer.
//
// A reader that waits for the rest of a key itself takes an Escape at once with PassEscape;
// the bytes that follow are then read as the rest of that Escape's key, until the reader's
// wait is over (EndPassedEscape).
class KeyDecoder {
 public:
  explicit KeyDecoder(Charset charset) : charset_(charset) {}

  void Add(std::uint8_t byte);
  void Expire();
  bool Incomplete() const { return state_ != State::Ground && state_ != State::EscapePassed; }

  // The bytes so far end in an Escape that nothing has followed yet.
  bool EscapeAlone() const { return state_ == State::Escape; }
  // Gives that Escape as a key now. A named key whose rest follows is then escapePassed; a
  // rest that is no key is dropped, and an Escape "[" or Escape "O" cut short gives its "["
  // or "O" on Expire.
  void PassEscape();
  // The reader's wait for the rest of a passed Escape's key is over: bytes are keys afresh.
  void EndPassedEscape();
  // The rest of a passed Escape's key has begun to come and is not complete.
  bool RestUnderWay() const { return escapePassed_ && Incomplete(); }

  bool HasKey() const { return !keys_.empty(); }
  DecodedKey TakeKey();

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,           // Escape seen
    EscapePassed,     // Escape seen and given to the reader: what follows is its key's rest
    Sequence,         // Escape "[" or Escape "O", collecting the sequence in sequence_
    ConsoleFunction,  // Escape "[[": a Linux console function key, one byte to come
    MouseReport,      // Escape "[M": three raw bytes to come
    Utf8,             // inside a UTF-8 character
  };

  void AddInGround(std::uint8_t byte);
  void AddAfterEscape(std::uint8_t byte);
  void AddInSequence(std::uint8_t byte);
  void AddInConsoleFunction(std::uint8_t byte);
  void AddInMouseReport();
  void AddInCharacter(std::uint8_t byte);
  void StartCharacter(std::uint8_t byte);
  void FinishSequence();
  void Abandon(std::uint8_t byte);  // drops the sequence so far and reads byte afresh
  void Emit(DecodedKey key) { keys_.push_back(key); }

  Charset charset_;
  State state_ = State::Ground;
  std::deque<DecodedKey> keys_;
  std::string sequence_;          // the sequence's bytes after the Escape, cut when too long
  bool sequenceTooLong_ = false;  // no key's sequence is that long: it is dropped
  bool escapePassed_ = false;     // the sequence under way follows a passed Escape
  int bytesToSkip_ = 0;
  char32_t character_ = 0;
  int continuationBytes_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace quibe::terminal
