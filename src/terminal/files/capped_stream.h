#pragma once

#include <cstdint>
#include <cstdio>

namespace quibe::terminal {

// A stream that reads the open file fd as it is (binary), but only its first limit bytes:
// what lies past them reads as the file's end. Seeks from the start, the position and the
// end (that of the bytes read) are offered, so that a reader can come back to a place it
// noted with ftell. The stream owns fd and closes it with the stream, or at once when the
// stream cannot be made.
std::FILE* OpenCappedStream(int fd, std::uint64_t limit);

}  // namespace quibe::terminal
