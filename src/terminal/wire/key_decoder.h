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

  static DecodedKey Character(std::uint8_t c) { return {Kind::Character, c, TerminalKey::Up}; }
  static DecodedKey Escape() { return {Kind::Escape, 0, TerminalKey::Up}; }
  static DecodedKey Named(TerminalKey key) { return {Kind::Named, 0, key}; }
  bool Is(TerminalKey key) const { return kind == Kind::Named && name == key; }
  bool IsCharacter(std::uint8_t c) const { return kind == Kind::Character && character == c; }
  bool operator==(const DecodedKey&) const = default;
};

// Turns the bytes a terminal sends into keys; a push parser that knows nothing of time.
//
// - The escape sequences of the keys in the table of key_decoder.cpp are those keys: the
//   cursor keys, Home, End, Insert, Delete, Page Up and Page Down in the forms terminals
//   send them (Escape "[" letter, Escape "O" letter, Escape "[" number "~").
// - Every other complete escape sequence (function keys, modified keys, focus reports,
//   bracketed-paste marks, mouse reports, Alt with a key, any character's) is dropped whole.
// - CR LF and CR NUL are one Enter (CR), a lone LF is Enter too, NUL is dropped.
// - In UTF-8 mode a character reaches the reader as its code page 437 byte, or not at all
//   when the code page has none; in CP437 mode every byte is a character.
//
// An incomplete sequence waits for more bytes; when none come in time the reader calls
// Expire, which makes a lone Escape the Escape key and drops anything longer.
class KeyDecoder {
 public:
  explicit KeyDecoder(Charset charset) : charset_(charset) {}

  void Add(std::uint8_t byte);
  void Expire();
  bool Incomplete() const { return state_ != State::Ground; }

  bool HasKey() const { return !keys_.empty(); }
  DecodedKey TakeKey();

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,           // Escape seen
    EscapeFollower,   // Escape and intermediate bytes: an escape sequence of the terminal
    Sequence,         // Escape "[" or Escape "O", collecting the sequence in sequence_
    ConsoleFunction,  // Escape "[[": a Linux console function key, one byte to come
    MouseReport,      // Escape "[M": three raw bytes to come
    Utf8,             // inside a UTF-8 character
  };

  void AddInGround(std::uint8_t byte);
  void AddAfterEscape(std::uint8_t byte);
  void AddInEscapeFollower(std::uint8_t byte);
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
  int bytesToSkip_ = 0;
  char32_t character_ = 0;
  int continuationBytes_ = 0;
  bool dropCharacter_ = false;  // the UTF-8 character under way came with Alt
  bool afterCarriageReturn_ = false;
};

}  // namespace quibe::terminal
