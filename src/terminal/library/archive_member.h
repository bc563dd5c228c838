#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct archive;

namespace quibe::terminal {

// Makes a libarchive reading take the formats a board's files come in: zip, 7-Zip, RAR, LHA,
// CAB and tar, the tar gzip, bzip2 or xz compressed. Each one named, not all that libarchive
// has: the others would bring libraries the program is not linked with (and a caller's file
// is read by as little code as will do).
void SupportBoardArchiveFormats(archive* reading);

// The most members of one archive that are looked at: a caller's archive of a million empty
// entries is not walked to its end.
inline constexpr std::size_t MostArchiveMembersLooked = 4096;

// A member read out of an archive.
struct ArchiveMember {
  std::string name;   // its path in the archive, as the archive stores it
  std::string bytes;  // at most the bytes asked for: the rest is cut
  bool cut = false;   // it held more than that
};

// Reads the first regular file among the archive's first MostArchiveMembersLooked members
// whose name wanted takes, from the archive open as fd (read from its start, with
// libarchive: zip, 7-Zip, RAR, LHA, CAB and tar, the tar gzip, bzip2 or xz compressed), at
// most `most` bytes of it. Nothing when the file is no archive of these, when no member is
// wanted, or when the one wanted cannot be read (encrypted, damaged).
std::optional<ArchiveMember> ReadArchiveMember(int fd,
                                               const std::function<bool(std::string_view)>& wanted,
                                               std::size_t most);

}  // namespace quibe::terminal
