#pragma once

#include <cstdint>
#include <string>

namespace quibe::terminal {

// The Unicode character that code page 437 shows for a byte from 0x80 to 0xFF.
char32_t Cp437Character(std::uint8_t byte);

// The code page 437 byte (0x80 to 0xFF) that shows the character, or 0 when the code page
// has none. Characters below 0x80 are ASCII and never asked for.
std::uint8_t Cp437Byte(char32_t character);

// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace quibe::terminal
