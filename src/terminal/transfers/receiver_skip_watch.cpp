#include "terminal/transfers/receiver_skip_watch.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Pad = '*';
constexpr std::uint8_t Dle = 0x18;  // ZDLE, which is also CAN
constexpr unsigned Skip = 5;        // ZSKIP
constexpr std::uint8_t Rubout0 = 'l';
constexpr std::uint8_t Rubout1 = 'm';

bool IsControl(std::uint8_t c) { return (c & 0x60) == 0; }

// A hex digit's value; 16 for none. sz reads lower case only; upper case counts too.
unsigned HexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 16;
}

}  // namespace

void ReceiverSkipWatch::Feed(std::string_view bytes) {
  for (const char c : bytes) Take(static_cast<std::uint8_t>(c));
}

void ReceiverSkipWatch::Typed(unsigned type) {
  if (type == Skip) sawSkip_ = true;
  stage_ = Stage::Idle;
}

void ReceiverSkipWatch::Take(std::uint8_t byte) {
  // sz drops the eighth bit of a header's framing and its hex digits; dropped everywhere
  // here, so that more reads as a ZSKIP, never less.
  const std::uint8_t c = byte & 0x7F;
  // A ZPAD may begin a header wherever this stands: what it ends here is no ZSKIP, since a
  // type of ZPAD is none.
  if (c == Pad) {
    stage_ = Stage::Pad;
    return;
  }
  switch (stage_) {
    case Stage::Idle:
      return;
    case Stage::Pad:
      if (c == Dle) {
        stage_ = Stage::FrameKind;
      } else if (!IsControl(c)) {
        stage_ = Stage::Idle;  // sz passes XON, XOFF and (escaping) other controls here
      }
      return;
    case Stage::FrameKind:
      if (c == 'B') {
        stage_ = Stage::HexHigh;
      } else if (c == 'A' || c == 'C') {
        stage_ = Stage::BinaryType;
      } else if (!IsControl(c)) {
        stage_ = Stage::Idle;
      }
      return;
    case Stage::HexHigh:
    case Stage::HexLow: {
      if (IsControl(c)) return;
      const unsigned digit = HexValue(c);
      if (digit == 16) {
        stage_ = Stage::Idle;
      } else if (stage_ == Stage::HexHigh) {
        high_ = digit;
        stage_ = Stage::HexLow;
      } else {
        Typed(high_ * 16 + digit);
      }
      return;
    }
    case Stage::BinaryType:
      if (c == Dle) {
        stage_ = Stage::BinaryEscape;
      } else if (c == Skip) {
        Typed(Skip);  // sz --escape passes a bare control, sz without takes it as the type
      } else if (!IsControl(c)) {
        Typed(c);
      }
      return;
    case Stage::BinaryEscape:
      if (IsControl(c)) return;  // more CANs, XON, XOFF
      if (c == Rubout0 || c == Rubout1) {
        Typed(0x7F);
      } else if ((c & 0x60) == 0x40) {
        Typed(c ^ 0x40u);
      } else {
        stage_ = Stage::Idle;  // a frame's end, or no escape at all
      }
      return;
  }
}

}  // namespace quibe::terminal
