#pragma once

#include <cstdint>
#include <string_view>

namespace quibe::terminal {

// Watches what the caller's ZMODEM receiver sends sz for a ZSKIP header: its own refusal of
// a file. sz says "skipped" for a ZSKIP, and also for a ZRINIT that comes while it sends a
// file (lrzsz reads one there as a skip): with --escape, sz answers each of the two ZRINITs
// a receiver such as Debian's rz sends at the start with a ZSINIT, takes each answer from
// then on for the one before, and gets the receiver's ZRINIT for a file it has whole while
// it sends that file again. A skip counts only when the receiver sent a ZSKIP.
//
// It reads every header form sz reads (hex, binary with a CRC of 16 or 32 bits, ZDLE escapes,
// bytes with their eighth bit set, XON and XOFF between), and takes more as a ZSKIP than sz
// would, never less: a header that only looks like one keeps a skip a skip.
class ReceiverSkipWatch {
 public:
  // The next bytes the receiver sent, in order; a header may be split between calls.
  void Feed(std::string_view bytes);
  bool SawSkip() const { return sawSkip_; }

 private:
  enum class Stage { Idle, Pad, FrameKind, HexHigh, HexLow, BinaryType, BinaryEscape };
  void Take(std::uint8_t byte);
  void Typed(unsigned type);

  Stage stage_ = Stage::Idle;
  unsigned high_ = 0;  // a hex header's first digit
  bool sawSkip_ = false;
};

}  // namespace quibe::terminal
