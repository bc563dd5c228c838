#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quibe::board {

// Access flags as letters: A to Z are the bits of value 1 to 2^25, 1 to 6 the bits of value
// 2^26 to 2^31. No flag at all is written "-".
std::string FlagLetters(std::uint32_t flags);

// Reads letters written as above (lower-case letters too, blanks ignored, "-" or nothing for
// none). On a character that names no flag returns false and leaves it in bad.
bool ParseFlagLetters(std::string_view text, std::uint32_t& flags, char& bad);

}  // namespace quibe::board
