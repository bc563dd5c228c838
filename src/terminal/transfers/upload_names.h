#pragma once

#include <string>
#include <string_view>

namespace quibe::terminal {

// The longest name an upload may have: what the board's listings and disks take.
inline constexpr std::size_t LongestUploadName = 64;

// Why a name a caller's program sent cannot become a file of an area, or empty when it can:
// a name with path parts ("/" or "\"), control bytes, a leading dot (a hidden file, or "."
// and ".."), a blank (the listing would read the rest as its description), a first byte that
// cannot begin a listed name (its listing line would read as a header, board text shown to
// every caller), a DOS device's name with or without an extension (CON, NUL, AUX, PRN,
// COM1 to COM9, LPT1 to LPT9, in any case), or one that is empty or longer than
// LongestUploadName.
std::string UploadNameProblem(std::string_view name);

}  // namespace quibe::terminal
