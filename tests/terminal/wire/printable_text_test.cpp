// Messages that quote what a file held cannot drive the terminal that shows them.
#include "terminal/wire/printable_text.h"

#include <gtest/gtest.h>

namespace quibe::terminal {

namespace {

// Escaping works byte by byte, as \x and two lowercase hex digits. A backslash is doubled so that
// text which already reads \x1b cannot be mistaken for an escaped Escape byte. Well-formed UTF-8
// is not enough to pass: C2 9B encodes a control character.
TEST(PrintableText, ControlsAndBrokenCharactersAreEscapedTextStays) {
  // Some literals are cut after \x9b because a hex escape would otherwise take in the digit 2 that
  // follows.
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "minutes left: 'soon'", "minutes left: 'soon'"},
      {"an OSC title sequence", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
      {"a CSI that clears the screen", "\x1b[2J", "\\x1b[2J"},
      {"CR, LF, DEL and NUL", std::string("a\r\n\x7f\0b", 6), "a\\x0d\\x0a\\x7f\\x00b"},
      {"UTF-8 letters stay", "Caf\xc3\xa9 \xe2\x94\x80", "Caf\xc3\xa9 \xe2\x94\x80"},
      {"a C1 CSI in UTF-8",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"a raw 8-bit CSI",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"a code page 437 byte alone", "\xc4\xc4", "\\xc4\\xc4"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a character cut short", "\xe2\x94", "\\xe2\\x94"},
      {"a backslash", "a\\x1b", "a\\\\x1b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableText(c.in), c.out) << c.what;
  }
}

}  // namespace

}  // namespace quibe::terminal
