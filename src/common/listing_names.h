#pragma once

namespace quibe::common {

// Whether a line of a description listing (FILES.BBS) that starts with this byte names a
// file: letters, digits, the marks DOS names may begin with, and the accented letters of
// code page 437. Any other line is a header, or continues a description when it starts
// with a blank.
bool BeginsFileName(unsigned char first);

}  // namespace quibe::common
