#pragma once

#include <cstdint>

namespace quibe {

// Colour codes of the host's text output; only the low byte of each goes into a row text,
// where the host turns it into the colour as it writes the row.
struct ColorSettings {
  std::int16_t Bracket = 4;    // the brackets round a row's number
  std::int16_t Digits = 3;     // the number's digits
  std::int16_t LeadDot = 2;    // the three dots before the name
  std::int16_t FillDot = 4;    // the fill dots, and the marks of flags that are not set
  std::int16_t NameText = 7;   // the name of a row that is not tagged
  std::int16_t TaggedText = 2; // the name of a tagged row
  std::int16_t FlagOne = 2;    // the first flag mark of an area row
  std::int16_t FlagTwo = 5;    // the second flag mark of an area row
  std::int16_t FlagThree = 1;  // the medium word
};

}  // namespace quibe
