#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quibe::terminal {

// Texts of the board (help files, listings, file names, files shown) come in code page 437,
// as DOS wrote them, or in UTF-8, as Linux writes them. The screens hold code page 437, which
// the output turns into the caller's character set; UTF-8 is converted here, the one place.

// The length of the UTF-8 sequence at text[at] and its character; 0 when it is none (a
// byte of code page 437, an overlong form, a surrogate).
std::size_t Utf8At(std::string_view text, std::size_t at, char32_t& character);

// Whether text is UTF-8 with at least one character beyond ASCII. A sequence cut by the
// end of text (a file read in part) does not count against it.
bool LooksUtf8(std::string_view text);

// Appends the code page 437 form of a character: its own byte, or for what the code page
// lacks, a stand-in: dashes as "-", curved quotes as straight ones, the ellipsis as "...",
// anything else as "?".
void AppendCp437Of(char32_t character, std::string& out);

// Text as code page 437: when it looks UTF-8, each character converted as AppendCp437Of
// does (a byte that is no UTF-8 kept as it is); else text as it is.
std::string AsCp437(std::string_view text);

}  // namespace quibe::terminal
