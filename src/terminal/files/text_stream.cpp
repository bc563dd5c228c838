#include "terminal/files/text_stream.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

namespace quibe::terminal {

namespace {

constexpr char EndOfFileMark = 0x1A;

struct TextReader {
  int fd;
  bool (*interrupted)();
  std::uint64_t limit;      // of the file's bytes read at most
  std::uint64_t taken = 0;  // of them so far
  std::array<char, 65536> block{};
  std::size_t position = 0;
  std::size_t length = 0;
  bool carriageReturn = false;  // a CR was read; what follows decides whether it stays
  bool ended = false;           // the file's end or its Ctrl-Z has been reached
};

// Refills the block; false at the end of the file (ended set) or on an error (errno set).
bool Refill(TextReader& reader) {
  for (;;) {
    if (reader.interrupted != nullptr && reader.interrupted()) {
      errno = EINTR;
      return false;
    }
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(reader.block.size(), reader.limit - reader.taken));
    const ssize_t count = wanted == 0 ? 0 : read(reader.fd, reader.block.data(), wanted);
    if (count == -1 && errno == EINTR) continue;  // seen by interrupted() on the next round
    if (count == -1) return false;
    if (count == 0) {
      reader.ended = true;
      return false;
    }
    reader.position = 0;
    reader.length = static_cast<std::size_t>(count);
    reader.taken += reader.length;
    return true;
  }
}

extern "C" ssize_t ReadText(void* cookie, char* out, std::size_t size) {
  auto& reader = *static_cast<TextReader*>(cookie);
  std::size_t given = 0;
  while (given < size) {
    if (reader.position == reader.length) {
      if (reader.ended || given > 0) break;
      if (!Refill(reader)) {
        if (!reader.ended) return -1;
        break;
      }
    }
    const char c = reader.block[reader.position];
    if (reader.carriageReturn) {
      reader.carriageReturn = false;
      if (c != '\n') {
        out[given++] = '\r';  // a CR alone stays; c is read on the next round
        continue;
      }
    }
    if (c == EndOfFileMark) {
      reader.ended = true;
      reader.position = reader.length = 0;
      break;
    }
    ++reader.position;
    if (c == '\r') {
      reader.carriageReturn = true;
    } else {
      out[given++] = c;
    }
  }
  if (reader.ended && reader.carriageReturn && given < size) {
    reader.carriageReturn = false;
    out[given++] = '\r';
  }
  return static_cast<ssize_t>(given);
}

// Back to the start is the one seek offered: positions in the text are not the file's.
extern "C" int SeekText(void* cookie, off64_t* offset, int whence) {
  auto& reader = *static_cast<TextReader*>(cookie);
  if (whence != SEEK_SET || *offset != 0) {
    errno = ESPIPE;
    return -1;
  }
  if (lseek(reader.fd, 0, SEEK_SET) == -1) return -1;
  reader.position = reader.length = 0;
  reader.taken = 0;
  reader.carriageReturn = false;
  reader.ended = false;
  return 0;
}

extern "C" int CloseText(void* cookie) {
  auto* reader = static_cast<TextReader*>(cookie);
  const int closed = close(reader->fd);
  delete reader;
  return closed;
}

}  // namespace

std::FILE* OpenTextStream(int fd, bool (*interrupted)(), std::uint64_t limit) {
  auto* reader = new (std::nothrow) TextReader{fd, interrupted, limit};
  if (reader == nullptr) {
    close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  const cookie_io_functions_t functions = {ReadText, nullptr, SeekText, CloseText};
  std::FILE* stream = fopencookie(reader, "r", functions);
  if (stream == nullptr) CloseText(reader);
  return stream;
}

}  // namespace quibe::terminal
