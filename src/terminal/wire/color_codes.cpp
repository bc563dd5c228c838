/*
 * Maps colour-code bytes to ANSI sequences and names through one constant table, which is searched
 * for a single byte or handed out whole.
 */
#include "terminal/wire/color_codes.h"

namespace quibe::terminal {

namespace {

constexpr ColorCode Codes[] = {
    {1, "\x1b[1;31m", "bright red"},     {2, "\x1b[1;32m", "bright green"},
    {3, "\x1b[1;33m", "yellow"},         {4, "\x1b[1;34m", "bright blue"},
    {5, "\x1b[1;35m", "bright magenta"}, {6, "\x1b[1;36m", "bright cyan"},
    {7, "\x1b[1;37m", "bright white"},   {8, "\x1b[1;30m", "dark grey"},
    {17, "\x1b[0;31m", "red"},           {18, "\x1b[0;32m", "green"},
    {19, "\x1b[0;33m", "brown"},         {20, "\x1b[0;34m", "blue"},
    {21, "\x1b[0;35m", "magenta"},       {22, "\x1b[0;36m", "cyan"},
    {23, "\x1b[0;37m", "light grey"},    {0, nullptr, nullptr},
};

}  // namespace

const char* ColorCodeSequence(std::uint8_t code) {
  // The row with code 0 ends the scan, so byte 0 itself gives nullptr and new rows must stand
  // before it.
  for (const ColorCode* c = Codes; c->code != 0; ++c) {
    if (c->code == code) return c->sequence;
  }
  return nullptr;
}

const ColorCode* ColorCodeTable() { return Codes; }

}  // namespace quibe::terminal
