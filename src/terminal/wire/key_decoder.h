#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "terminal/wire/output_translation.h"

namespace quibe::terminal {

// A key as the caller's terminal typed it, after the host's decoding.
struct DecodedKey {
  enum class Kind : std::uint8_t {
    Character,  // value: the character, a code page 437 byte
    Escape,     // the Escape key on its own
    Cursor,     // value: the letter of the module's sequence Escape "[" letter:
                // A up, B down, C right, D left, H home, K end, R insert, S delete
  };
  Kind kind;
  std::uint8_t value;
  bool operator==(const DecodedKey&) const = default;
};

// Turns the bytes a terminal sends into keys; a push parser that knows nothing of time.
//
// - Escape "[" and A, B, C, D, H, K, R or S, the sequences the module knows, are cursor keys
//   as they are. Escape "O" A to D are the cursor keys too; Home is Escape [1~, [7~ or OH;
//   End is Escape [F, [4~, [8~ or OF; Insert [2~, Delete [3~; Page Up [5~ and Page Down
//   [6~ become Left and Right, the module's previous and next page.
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
    ControlSequence,  // Escape "["
    SingleShift,      // Escape "O"
    ConsoleFunction,  // Escape "[[": a Linux console function key, one byte to come
    MouseReport,      // Escape "[M": three raw bytes to come
    Utf8,             // inside a UTF-8 character
  };

  void AddInGround(std::uint8_t byte);
  void AddInControlSequence(std::uint8_t byte);
  void AddInSingleShift(std::uint8_t byte);
  void FinishControlSequence(std::uint8_t final);
  void Abandon(std::uint8_t byte);  // drops the sequence so far and reads byte afresh
  void Emit(DecodedKey::Kind kind, std::uint8_t value) { keys_.push_back({kind, value}); }

  Charset charset_;
  State state_ = State::Ground;
  std::deque<DecodedKey> keys_;
  std::string parameters_;  // parameter bytes of the sequence, cut at a sensible length
  bool intermediates_ = false;
  int bytesToSkip_ = 0;
  char32_t character_ = 0;
  int continuationBytes_ = 0;
  bool dropCharacter_ = false;  // the UTF-8 character under way came with Alt
  bool afterCarriageReturn_ = false;
};

}  // namespace quibe::terminal
