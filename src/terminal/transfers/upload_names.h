#pragma once

#include <string>
#include <string_view>

namespace quibe::terminal {

// The longest name an upload may have: what the board's listings and disks take.
inline constexpr std::size_t LongestUploadName = 64;

// Why a name a caller's program sent cannot become a file of an area, or empty when it can:
// a name with path parts ("/" or "\"), control bytes, a leading dot (a hidden file, or "."
// and ".."), a blank (the listing would read the rest as its description), or one that is
// empty or longer than LongestUploadName.
std::string UploadNameProblem(std::string_view name);

}  // namespace quibe::terminal
