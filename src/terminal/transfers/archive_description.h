#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// A description as an archive carries it, for the file's listing: FILE_ID.DIZ or DESC.SDI.
inline constexpr std::size_t LongestArchiveDescription = 4096;  // bytes read of it; cut there
inline constexpr std::size_t MostArchiveDescriptionLines = 20;  // lines kept; the rest go
inline constexpr std::size_t ArchiveDescriptionWidth = 45;      // a line cut to what fits
                                                                // beside a name

// The lines of a description file: lines end at LF (a CR is dropped) and a DOS end-of-file
// mark ends it; ANSI sequences and other control bytes are dropped (a tab is a blank), each
// line cut to ArchiveDescriptionWidth and its blanks at both ends dropped, empty lines passed
// over, at most MostArchiveDescriptionLines kept. Code page 437 text stays as it is.
std::vector<std::string> DescriptionLines(std::string_view bytes);

// The description the archive open as fd carries at its top level (FILE_ID.DIZ, else
// DESC.SDI, in any case), at most LongestArchiveDescription bytes of it read, as
// DescriptionLines; none when it is no archive or carries neither.
std::vector<std::string> ArchiveDescription(int fd);

}  // namespace quibe::terminal
