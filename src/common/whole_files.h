#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace quibe::common {

// Why a whole file could not be read; errno holds the reason for Open and Read.
enum class ReadFailure { None, Open, Read, TooLong };

// What a symbolic link at the name read leads to.
enum class LinkAtName { Followed, Refused };

// The whole of the file at path into bytes. A file longer than longest is refused (TooLong)
// after reading a little past it, so a wrong name cannot fill memory. A directory opens but
// cannot be read (Read, errno EISDIR). The open does not block, and a FIFO or a device is
// not there (Open, errno ENOENT): nothing can hold the reader or feed it without end. With
// LinkAtName::Refused a symbolic link at path is not opened (Open, errno ELOOP).
ReadFailure ReadWholeFile(const std::string& path, std::string& bytes,
                          std::size_t longest = std::numeric_limits<std::size_t>::max(),
                          LinkAtName link = LinkAtName::Followed);

// The rest of an open file, from its offset, into bytes, as ReadWholeFile reads a file:
// TooLong past longest (bytes then hold a little more than longest), Read on a failed read
// (bytes then hold what came before it).
ReadFailure ReadOpenFile(int fd, std::string& bytes,
                         std::size_t longest = std::numeric_limits<std::size_t>::max());

// Writes all of bytes to fd, again after a short write or a signal; false with errno set.
bool WriteAll(int fd, std::string_view bytes);

// Creates (or truncates) the file at path, mode 0644, and writes bytes to it; false with
// "PATH: reason" in error.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Writes bytes whole under a new name beside path and renames it over path once it is on
// disk: a reader sees the old file or the new one, never a part, and a symbolic link or a
// file planted under the name is replaced, never written through. The mode is 0644 less the
// umask. False with "PATH: reason" in error, the old file left as it was.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace quibe::common
