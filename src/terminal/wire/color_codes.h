#pragma once

#include <cstdint>

namespace quibe::terminal {

// The colour-code bytes of the module's output (its row texts hold them) and what they
// switch the text colour to. Codes 9, 10 and 13 are tab, line feed and carriage return and
// stay free; so does 27, Escape.
//
//   1 to 7    bright red, green, yellow, blue, magenta, cyan, white
//   8         dark grey
//   17 to 23  red, green, brown, blue, magenta, cyan, light grey (normal intensity)
//
// Only the foreground and its intensity change, so a row keeps the background it is drawn
// on. The sequences are the ones the module itself uses for its frames and prompts.
struct ColorCode {
  std::uint8_t code;
  const char* sequence;
  const char* name;
};

// The ANSI sequence of a colour code, or nullptr when the byte is none.
const char* ColorCodeSequence(std::uint8_t code);

// Every colour code, in the order of the table above; ends with a code of 0.
const ColorCode* ColorCodeTable();

}  // namespace quibe::terminal
