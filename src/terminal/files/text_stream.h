#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>

namespace quibe::terminal {

// A stream that reads the open file fd in DOS text mode, as the module's design reads its
// settings: CR LF comes out as LF, and a Ctrl-Z (0x1A) ends the file. The file is read a
// block at a time, so a file of any size costs the memory of one block; the stream owns fd
// and closes it with the stream. When interrupted is given and says so, the next block is
// not read: the read fails (EINTR), so that an ending signal ends a long read at once.
// Only the file's first limit bytes are read: what lies past them reads as the file's end.
// The only seek offered is back to the start (rewind).
std::FILE* OpenTextStream(int fd, bool (*interrupted)() = nullptr,
                          std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

}  // namespace quibe::terminal
