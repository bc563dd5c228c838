#include "terminal/wire/key_decoder.h"

#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Escape = 0x1B;
constexpr std::size_t LongestParameters = 16;  // more is no key of any terminal

bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The letter of the module's sequence for a key sent as Escape "[" number "~"; 0 if none.
std::uint8_t TildeKey(const std::string& number) {
  if (number == "1" || number == "7") return 'H';
  if (number == "4" || number == "8") return 'K';
  if (number == "2") return 'R';
  if (number == "3") return 'S';
  if (number == "5") return 'D';  // Page Up: the previous page
  if (number == "6") return 'C';  // Page Down: the next page
  return 0;
}

bool IsModuleSequenceLetter(std::uint8_t b) {
  switch (b) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'K':
    case 'R':
    case 'S':
      return true;
    default:
      return false;
  }
}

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
      if (byte == '[') {
        state_ = State::ControlSequence;
        parameters_.clear();
        intermediates_ = false;
      } else if (byte == 'O') {
        state_ = State::SingleShift;
        parameters_.clear();
        intermediates_ = false;
      } else if (byte == Escape) {
        Emit(DecodedKey::Kind::Escape, 0);  // the first of two stands alone
      } else if (IsIntermediate(byte)) {
        state_ = State::EscapeFollower;
      } else if (byte >= 0x30 && byte <= 0x7F) {
        state_ = State::Ground;  // Alt with a key, or Alt with Backspace: dropped
      } else if (byte >= 0x80) {
        // Alt with a character beyond ASCII: dropped too, in UTF-8 with all its bytes.
        state_ = State::Ground;
        if (charset_ == Charset::Utf8) {
          AddInGround(byte);
          dropCharacter_ = state_ == State::Utf8;
        }
      } else {
        Emit(DecodedKey::Kind::Escape, 0);  // Escape, then a control key of its own
        state_ = State::Ground;
        AddInGround(byte);
      }
      return;
    case State::EscapeFollower:
      if (IsIntermediate(byte)) return;
      if (byte >= 0x30 && byte <= 0x7E) {
        state_ = State::Ground;
      } else {
        Abandon(byte);
      }
      return;
    case State::ControlSequence:
      AddInControlSequence(byte);
      return;
    case State::SingleShift:
      AddInSingleShift(byte);
      return;
    case State::ConsoleFunction:
      if (IsFinal(byte)) {
        state_ = State::Ground;
      } else {
        Abandon(byte);
      }
      return;
    case State::MouseReport:
      if (--bytesToSkip_ == 0) state_ = State::Ground;
      return;
    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {
        dropCharacter_ = false;
        Abandon(byte);  // a broken character is dropped
        return;
      }
      character_ = (character_ << 6) | (byte & 0x3F);
      if (--continuationBytes_ == 0) {
        state_ = State::Ground;
        const bool dropped = dropCharacter_;
        dropCharacter_ = false;
        if (std::uint8_t cp437 = Cp437Byte(character_); cp437 != 0 && !dropped) {
          Emit(DecodedKey::Kind::Character, cp437);
        }
      }
      return;
  }
}

void KeyDecoder::AddInGround(std::uint8_t byte) {
  const bool afterCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (byte == Escape) {
    state_ = State::Escape;
  } else if (byte == '\r') {
    Emit(DecodedKey::Kind::Character, '\r');
    afterCarriageReturn_ = true;
  } else if (byte == '\n') {
    if (!afterCarriageReturn) Emit(DecodedKey::Kind::Character, '\r');
  } else if (byte == 0) {
    // NUL is no key; after CR it is the telnet form of a bare Enter.
  } else if (byte < 0x80 || charset_ == Charset::Cp437) {
    Emit(DecodedKey::Kind::Character, byte);
  } else if ((byte & 0xE0) == 0xC0 && byte >= 0xC2) {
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

void KeyDecoder::AddInControlSequence(std::uint8_t byte) {
  if (parameters_.empty() && !intermediates_) {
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
  if (IsParameter(byte)) {
    // Parameters after intermediates are malformed; intermediates_ drops the sequence.
    if (parameters_.size() < LongestParameters) parameters_ += static_cast<char>(byte);
  } else if (IsIntermediate(byte)) {
    intermediates_ = true;
  } else if (IsFinal(byte)) {
    state_ = State::Ground;
    FinishControlSequence(byte);
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::FinishControlSequence(std::uint8_t final) {
  if (intermediates_) return;
  if (parameters_.empty()) {
    if (IsModuleSequenceLetter(final)) {
      Emit(DecodedKey::Kind::Cursor, final);  // a sequence the module knows, unchanged
    } else if (final == 'F') {
      Emit(DecodedKey::Kind::Cursor, 'K');  // End
    }
    return;
  }
  if (final == '~') {
    if (std::uint8_t letter = TildeKey(parameters_); letter != 0) {
      Emit(DecodedKey::Kind::Cursor, letter);
    }
  }
  // Everything else (function keys, modified keys, reports, paste marks) is dropped.
}

void KeyDecoder::AddInSingleShift(std::uint8_t byte) {
  if (IsParameter(byte)) {
    if (parameters_.size() < LongestParameters) parameters_ += static_cast<char>(byte);
    return;
  }
  if (IsIntermediate(byte)) {
    intermediates_ = true;
    return;
  }
  if (!IsFinal(byte)) {
    Abandon(byte);
    return;
  }
  state_ = State::Ground;
  if (!parameters_.empty() || intermediates_) return;
  if (byte >= 'A' && byte <= 'D') {
    Emit(DecodedKey::Kind::Cursor, byte);
  } else if (byte == 'H') {
    Emit(DecodedKey::Kind::Cursor, 'H');
  } else if (byte == 'F') {
    Emit(DecodedKey::Kind::Cursor, 'K');
  }
  // Escape "O" P to S and the rest are function keys of the keypad: dropped.
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  state_ = State::Ground;
  AddInGround(byte);
}

void KeyDecoder::Expire() {
  if (state_ == State::Escape) Emit(DecodedKey::Kind::Escape, 0);
  state_ = State::Ground;
  dropCharacter_ = false;
}

}  // namespace quibe::terminal
