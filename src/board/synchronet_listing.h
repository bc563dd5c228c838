#pragma once

#include <cstddef>
#include <string>

#include "board/synchronet_file_base.h"

namespace quibe::board {

// The directory's files as a description listing (FILES.BBS) in the base's order: a line a
// file, its summary beside its name, the lines of its extended description indented below
// it (the summary left out when it only repeats the extended description's start). Names and
// descriptions come from callers' uploads and so are outside input: in the descriptions
// Synchronet's attribute codes (Ctrl-A and the byte after it) and every other control byte are
// dropped, tabs and line ends in a summary become blanks, and a line longer than the listing's
// reader keeps is wrapped at a blank; their bytes stay code page 437, as the base keeps them. A
// file whose name is no plain name (empty, longer than a disk's names, holding a blank, a control
// byte, "/" or "\", or "." or "..", or beginning with a character the reader takes for a header) is
// left out and counted in refused: its file is still listed from the disk, without a description.
std::string SynchronetListing(const SynchronetBaseDirectory& directory, std::size_t& refused);

}  // namespace quibe::board
