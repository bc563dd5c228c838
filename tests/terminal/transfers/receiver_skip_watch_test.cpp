// The watch on what the caller's receiver sends sz: every form of header in which sz reads a
// ZSKIP is seen, whatever comes before it and however the bytes are split; other headers
// are not.
#include "terminal/transfers/receiver_skip_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quibe::terminal {
namespace {

constexpr unsigned ZrInit = 1, ZAck = 3, ZSkip = 5, ZrPos = 9;

// A hex header as a receiver sends it: "**" ZDLE "B", type and four bytes in lower-case hex,
// a CRC (not checked by the watch), CR, LF with its eighth bit, XON.
std::string Hex(unsigned type, const char* digits = "%02x") {
  char text[3];
  std::snprintf(text, sizeof text, digits, type);
  return std::string("**\x18") + "B" + text + "00000000" + "1c2d" + "\r\x8a\x11";
}

// A binary header: ZPAD ZDLE, A (CRC-16) or C (CRC-32), the type (escaped with ZDLE when it is
// a control byte and escaped is set), four bytes of zero, two CRC bytes.
std::string Binary(char kind, unsigned type, bool escaped) {
  std::string header = std::string("*\x18") + kind;
  if (escaped) {
    header += '\x18';
    header += static_cast<char>(type ^ 0x40);
  } else {
    header += static_cast<char>(type);
  }
  return header + std::string(4, '\x18') + std::string(4, 'A') + "\x12\x34";
}

bool SeesSkip(const std::string& bytes, std::size_t piece) {
  ReceiverSkipWatch watch;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    watch.Feed(std::string_view(bytes).substr(at, piece));
  }
  return watch.SawSkip();
}

TEST(ReceiverSkipWatch, SeesEveryZskipSzReadsAndNoOtherHeader) {
  const struct {
    const char* what;
    std::string bytes;
    bool skip;
  } cases[] = {
      {"Debian rz's start, a file and the end",
       Hex(ZrInit) + Hex(ZrInit) + Hex(ZAck) + Hex(ZrPos) + Hex(ZrPos) + Hex(ZrInit) +
           "**\x18"
           "B0800000000022d\r\x8a",
       false},
      {"a hex ZSKIP", Hex(ZrInit) + Hex(ZSkip) + Hex(ZrInit), true},
      {"upper-case hex", Hex(ZSkip, "%02X"), true},
      {"one ZPAD", Hex(ZSkip).substr(1), true},
      {"eighth bits set", "\xaa\xaa\x98\xc2\xb0\xb5" + Hex(ZrInit).substr(6), true},
      {"XON and XOFF inside",
       "**\x11\x18\x13"
       "B\x11"
       "0\x13"
       "5",
       true},
      {"binary, CRC-16", Binary('A', ZSkip, false), true},
      {"binary, CRC-32, escaped", Binary('C', ZSkip, true), true},
      {"binary, escaped, with its eighth bit",
       "*\x18"
       "C\x18\xc5",
       true},
      {"binary ZRPOS and ZACK", Binary('C', ZrPos, true) + Binary('A', ZAck, false), false},
      {"after a header cut short",
       "**\x18"
       "B0" +
           Hex(ZSkip),
       true},
      {"after a binary header cut short",
       "*\x18"
       "A" +
           Binary('A', ZSkip, false),
       true},
      {"after an escape cut short",
       "*\x18"
       "C\x18" +
           Binary('C', ZSkip, true),
       true},
      {"no header, only its digits",
       "B05 05 \x18"
       "B05",
       false},
      {"a ZPAD and no ZDLE", "**B0500000000", false},
      {"a type that is no hex",
       "**\x18"
       "B0g5",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(SeesSkip(c.bytes, piece), c.skip) << "in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace quibe::terminal
