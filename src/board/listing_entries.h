#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quibe::board {

// Whether a listing made from a BBS's file base can hold the name as a file's: not empty,
// not longer than a disk's names, without a blank, a control byte, "/" or "\", not "." or
// "..", and not beginning with a character the listing's reader takes for a header.
bool PlainListedName(std::string_view name);

// A listing made from a BBS's file base (listing) with the entries of the area's earlier
// listing (earlier) appended that name a file lying in the area's folder which the listing
// does not name (in any case): what callers uploaded through Quibe as a native door, which
// the BBS's base never holds. Entries of files gone from the folder, header lines, what
// follows a DOS end-of-file mark and names that are no plain names are dropped; kept counts
// the entries kept.
std::string WithEarlierUploads(const std::string& listing, std::string_view earlier,
                               const std::string& folder, std::size_t& kept);

}  // namespace quibe::board
