#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue_entry.h"
#include "catalogue/color_settings.h"

namespace quibe {

// Fixed places in a row text that the screen and the area search rely on.
inline constexpr unsigned RowNameColorIndex = 13;  // the name's colour byte
inline constexpr unsigned RowNameIndex = 14;       // the name's first character

// Composes the row text of an entry: the bracketed number, three lead dots, the name (at most
// 64 characters) and its fill dots, two marks, a dot and the medium word; 79 visible columns
// with nine colour bytes taken from colors. A number of five digits takes one of the lead
// dots' places, so every later byte keeps its index. Control bytes of the name show as "?".
void FormatRow(char (&text)[RowTextSize], const char* name, std::uint16_t number,
               std::uint16_t flags, const ColorSettings& colors);

// The same for a name held in a fixed field of nameFieldSize bytes that need not contain a
// zero byte: nothing past the field is read.
void FormatRow(char (&text)[RowTextSize], const char* name, std::size_t nameFieldSize,
               std::uint16_t number, std::uint16_t flags, const ColorSettings& colors);

// Bytes of the number field at the start of a row (colour, "[", colour, digits, colour, "]"):
// 9 for numbers of up to four digits, 10 for five.
unsigned NumberFieldLength(std::uint16_t number);

}  // namespace quibe
