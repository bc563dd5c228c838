/*
 * Finds one wanted file in an archive and unpacks the start of it into memory. OpenReading
 * prepares a libarchive reading with the formats registered here, and ReadArchiveMember walks its
 * headers until the caller's wanted accepts a name. The same registration serves the table of
 * contents reader, so both take the same formats.
 */
#include "terminal/library/archive_member.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace quibe::terminal {

namespace {

constexpr std::size_t ReadBlock = 65536;

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReading = std::unique_ptr<archive, ArchiveFree>;

ArchiveReading OpenReading(int fd) {
  ArchiveReading reading(archive_read_new());
  if (!reading) return reading;
  archive* a = reading.get();
  SupportBoardArchiveFormats(a);
  // Rewinds first, as an earlier reader may have left the shared offset anywhere. libarchive does
  // not close fd, so it stays the caller's.
  if (lseek(fd, 0, SEEK_SET) != 0 || archive_read_open_fd(a, fd, ReadBlock) != ARCHIVE_OK) {
    reading.reset();
  }
  return reading;
}

}  // namespace

void SupportBoardArchiveFormats(archive* a) {
  archive_read_support_format_zip(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_tar(a);
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
}

std::optional<ArchiveMember> ReadArchiveMember(int fd,
                                               const std::function<bool(std::string_view)>& wanted,
                                               std::size_t most) {
  const ArchiveReading reading = OpenReading(fd);
  if (!reading) return std::nullopt;
  archive* a = reading.get();
  archive_entry* entry = nullptr;
  // Headers passed over count too, so a run of unusable ones also ends.
  for (std::size_t looked = 0; looked < MostArchiveMembersLooked; ++looked) {
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF || next == ARCHIVE_FATAL) return std::nullopt;
    const char* path = archive_entry_pathname(entry);
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) continue;
    if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG || !wanted(path)) continue;
    // The path belongs to the entry, so it is copied before reading goes on.
    ArchiveMember member{path, "", false};
    char block[4096];
    for (;;) {
      const la_ssize_t got = archive_read_data(a, block, sizeof block);
      // An error partway gives nothing, not the bytes read so far.
      if (got < 0) return std::nullopt;
      if (got == 0) break;
      // Cannot wrap, as the append never takes bytes past most. With most at 5000, 4096 bytes
      // leave room for 904.
      const std::size_t room = most - member.bytes.size();
      const auto size = static_cast<std::size_t>(got);
      member.bytes.append(block, std::min(room, size));
      // A member of exactly most bytes is not cut: the next read returns 0 first.
      if (size > room) {
        member.cut = true;
        break;
      }
    }
    return member;
  }
  return std::nullopt;
}

}  // namespace quibe::terminal
