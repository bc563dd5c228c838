#pragma once

#include <cstddef>
#include <cstdint>

namespace quibe {

// The white space of settings lines and numbers: blank, tab, line feed, carriage return,
// vertical tab and form feed.
bool IsWhiteSpace(char c);

// The first character of text that is not white space.
const char* SkipWhiteSpace(const char* text);

// The decimal number at the start of text: white space skipped, then an optional sign and
// digits up to the first other character; 0 when there are none. A number outside the 16-bit
// range saturates at -32768 or 32767.
std::int16_t LeadingNumber(const char* text);

// Whether the first length characters of a and b agree without regard to letter case; a text
// that ends early agrees only where the other ends at the same place.
bool SameStartIgnoringCase(const char* a, const char* b, std::size_t length);

}  // namespace quibe
