#include "terminal/wire/key_decoder.h"

#include <string_view>

#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Escape = 0x1B;
constexpr std::size_t LongestSequence = 16;  // more is no key of any terminal

bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The keys terminals send as escape sequences, by the bytes after the Escape. A terminal's
// own form of a key is one more row; a sequence that no row names is dropped.
struct KeySequence {
  std::string_view bytes;
  TerminalKey key;
};

constexpr KeySequence KeySequences[] = {
    // ANSI cursor keys, and the forms of Home, End, Insert and Delete that the module reads.
    {"[A", TerminalKey::Up},
    {"[B", TerminalKey::Down},
    {"[C", TerminalKey::Right},
    {"[D", TerminalKey::Left},
    {"[H", TerminalKey::Home},
    {"[K", TerminalKey::End},
    {"[R", TerminalKey::Insert},
    {"[S", TerminalKey::Delete},
    // Application mode (DECCKM) and xterm's Home and End.
    {"OA", TerminalKey::Up},
    {"OB", TerminalKey::Down},
    {"OC", TerminalKey::Right},
    {"OD", TerminalKey::Left},
    {"OH", TerminalKey::Home},
    {"OF", TerminalKey::End},
    {"[F", TerminalKey::End},
    // VT220 editing keys: xterm, the Linux console, rxvt, PuTTY.
    {"[1~", TerminalKey::Home},
    {"[7~", TerminalKey::Home},
    {"[4~", TerminalKey::End},
    {"[8~", TerminalKey::End},
    {"[2~", TerminalKey::Insert},
    {"[3~", TerminalKey::Delete},
    {"[5~", TerminalKey::PageUp},
    {"[6~", TerminalKey::PageDown},
};

}  // namespace

DecodedKey KeyDecoder::TakeKey() {
  DecodedKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Add(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      AddInGround(byte);
      return;
    case State::Escape:
    case State::EscapePassed:
      AddAfterEscape(byte);
      return;
    case State::Sequence:
      AddInSequence(byte);
      return;
    case State::ConsoleFunction:
      AddInConsoleFunction(byte);
      return;
    case State::MouseReport:
      AddInMouseReport();
      return;
    case State::Utf8:
      AddInCharacter(byte);
      return;
  }
}

void KeyDecoder::PassEscape() {
  if (state_ != State::Escape) return;
  Emit(DecodedKey::Escape());
  state_ = State::EscapePassed;
}

void KeyDecoder::EndPassedEscape() {
  if (state_ == State::EscapePassed) state_ = State::Ground;
}

void KeyDecoder::AddInGround(std::uint8_t byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == Escape) {
    state_ = State::Escape;
  } else if (byte == '\r') {
    Emit(DecodedKey::Character('\r'));
    afterCarriageReturn_ = true;
  } else if (byte == '\n') {
    if (!afterCarriageReturn) Emit(DecodedKey::Character('\r'));
  } else if (byte == 0) {
    // NUL is no key; after CR it is the telnet form of a bare Enter.
  } else if (byte < 0x80 || charset_ == Charset::Cp437) {
    Emit(DecodedKey::Character(byte));
  } else {
    StartCharacter(byte);
  }
}

void KeyDecoder::AddAfterEscape(std::uint8_t byte) {
  const bool passed = state_ == State::EscapePassed;
  if (byte == '[' || byte == 'O') {
    state_ = State::Sequence;
    sequence_.assign(1, static_cast<char>(byte));
    sequenceTooLong_ = false;
    escapePassed_ = passed;
    return;
  }
  if (!passed) Emit(DecodedKey::Escape());
  if (byte == Escape) {
    state_ = State::Escape;  // the one before stands alone
  } else {
    Abandon(byte);  // Escape, then a key of its own: Alt with a key is these two
  }
}

void KeyDecoder::AddInSequence(std::uint8_t byte) {
  if (sequence_ == "[") {
    if (byte == 'M') {  // an X10 mouse report: button, column and row follow as raw bytes
      state_ = State::MouseReport;
      bytesToSkip_ = 3;
      return;
    }
    if (byte == '[') {
      state_ = State::ConsoleFunction;
      return;
    }
  }
  if (!IsParameter(byte) && !IsIntermediate(byte) && !IsFinal(byte)) {
    Abandon(byte);
    return;
  }
  if (sequence_.size() < LongestSequence) {
    sequence_ += static_cast<char>(byte);
  } else {
    sequenceTooLong_ = true;
  }
  if (IsFinal(byte)) FinishSequence();
}

void KeyDecoder::FinishSequence() {
  state_ = State::Ground;
  const bool passed = escapePassed_;
  escapePassed_ = false;
  if (sequenceTooLong_) return;
  for (const KeySequence& row : KeySequences) {
    if (row.bytes == sequence_) {
      Emit(DecodedKey::Named(row.key, passed));
      return;
    }
  }
  // Everything else (function keys, modified keys, reports, paste marks) is dropped.
}

void KeyDecoder::AddInConsoleFunction(std::uint8_t byte) {
  if (IsFinal(byte)) {
    state_ = State::Ground;
    escapePassed_ = false;
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::AddInMouseReport() {
  if (--bytesToSkip_ != 0) return;
  state_ = State::Ground;
  escapePassed_ = false;
}

void KeyDecoder::StartCharacter(std::uint8_t byte) {
  if ((byte & 0xE0) == 0xC0 && byte >= 0xC2) {
    state_ = State::Utf8;
    character_ = byte & 0x1F;
    continuationBytes_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    state_ = State::Utf8;
    character_ = byte & 0x0F;
    continuationBytes_ = 2;
  } else if ((byte & 0xF8) == 0xF0 && byte <= 0xF4) {
    state_ = State::Utf8;
    character_ = byte & 0x07;
    continuationBytes_ = 3;
  }
  // Any other byte cannot start a UTF-8 character and is dropped.
}

void KeyDecoder::AddInCharacter(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    Abandon(byte);  // a broken character is dropped
    return;
  }
  character_ = (character_ << 6) | (byte & 0x3F);
  if (--continuationBytes_ != 0) return;
  state_ = State::Ground;
  if (std::uint8_t cp437 = Cp437Byte(character_); cp437 != 0) {
    Emit(DecodedKey::Character(cp437));
  }
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  state_ = State::Ground;
  escapePassed_ = false;
  AddInGround(byte);
}

void KeyDecoder::Expire() {
  if (state_ == State::Escape) Emit(DecodedKey::Escape());
  // After a passed Escape, a "[" or "O" with nothing after it was typed on its own.
  if (state_ == State::Sequence && escapePassed_ && sequence_.size() == 1) {
    Emit(DecodedKey::Character(static_cast<std::uint8_t>(sequence_[0])));
  }
  state_ = State::Ground;
  escapePassed_ = false;
}

}  // namespace quibe::terminal
