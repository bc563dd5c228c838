/*
 * Wraps a descriptor in a read-only stdio stream whose callbacks share one heap-allocated reader.
 * Each read uses pread at the reader's own position, so the descriptor's file offset is neither
 * consulted nor moved, and a seek changes only that position. The close callback frees the reader
 * and closes the descriptor, and also serves when the stream cannot be made.
 */
#include "terminal/files/capped_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

namespace quibe::terminal {

namespace {

struct CappedReader {
  int fd;
  std::uint64_t limit;
  std::uint64_t position = 0;
};

extern "C" ssize_t ReadCapped(void* cookie, char* out, std::size_t size) {
  auto& reader = *static_cast<CappedReader*>(cookie);
  // A seek may put the position past the limit; without this test the unsigned subtraction below
  // would wrap. With limit 10 and position 8, a request for 4096 bytes is cut to 2.
  if (reader.position >= reader.limit) return 0;
  const std::uint64_t left = reader.limit - reader.position;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
  ssize_t count;
  do {
    count = pread(reader.fd, out, wanted, static_cast<off_t>(reader.position));
  } while (count == -1 && errno == EINTR);
  if (count > 0) reader.position += static_cast<std::uint64_t>(count);
  return count;
}

extern "C" int SeekCapped(void* cookie, off64_t* offset, int whence) {
  auto& reader = *static_cast<CappedReader*>(cookie);
  // Every position, and so every start below, lies within what an off64_t holds.
  off64_t start = 0;
  if (whence == SEEK_CUR) {
    start = static_cast<off64_t>(reader.position);
  } else if (whence == SEEK_END) {
    struct stat status = {};
    if (fstat(reader.fd, &status) == -1) return -1;
    start =
        static_cast<off64_t>(std::min(static_cast<std::uint64_t>(status.st_size), reader.limit));
  } else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  constexpr off64_t Largest = std::numeric_limits<off64_t>::max();
  // Checked before the addition, as signed overflow is undefined; start is never negative, so only
  // a positive offset can overflow.
  if (*offset > 0 ? start > Largest - *offset : start + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  *offset += start;
  reader.position = static_cast<std::uint64_t>(*offset);
  return 0;
}

extern "C" int CloseCapped(void* cookie) {
  auto* reader = static_cast<CappedReader*>(cookie);
  const int closed = close(reader->fd);
  delete reader;
  return closed;
}

}  // namespace

std::FILE* OpenCappedStream(int fd, std::uint64_t limit) {
  auto* reader = new (std::nothrow) CappedReader{fd, limit};
  if (reader == nullptr) {
    close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  const cookie_io_functions_t functions = {ReadCapped, nullptr, SeekCapped, CloseCapped};
  std::FILE* stream = fopencookie(reader, "r", functions);
  if (stream == nullptr) CloseCapped(reader);
  return stream;
}

}  // namespace quibe::terminal
