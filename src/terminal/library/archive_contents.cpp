/*
 * Lists an archive's entries through libarchive and picks up its short description on the way,
 * while libarchive gets the file only through callbacks that enforce limits. ReadArchiveContents
 * sets up a LimitedFile, hands it to the callbacks and walks the headers. ReadLimited notes in it
 * why it refused a block, and the walk, which sees only a failed header, reads the reason there.
 * Entries listed before a stop are kept.
 */
#include "terminal/library/archive_contents.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "common/ascii_text.h"
#include "terminal/library/archive_member.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t ReadBlock = 65536;

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// The file as libarchive reads it, every block counted and timed: past a limit the read
// fails, and the table ends there.
struct LimitedFile {
  // The caller's descriptor: it is read and moved here, never closed.
  int fd;
  const ArchiveLimits& limits;
  std::function<std::chrono::milliseconds()> now;
  std::chrono::milliseconds start;
  std::uint64_t read = 0;
  ArchiveContents::Stop stop = ArchiveContents::Stop::None;
  char block[ReadBlock];
};

// Returns the bytes put in block, 0 at the file's end, or -1 with the error set, as libarchive
// expects of a read callback. Bytes read again after a seek back count again.
la_ssize_t ReadLimited(archive* a, void* data, const void** buffer) {
  auto& file = *static_cast<LimitedFile*>(data);
  if (file.now() - file.start >= file.limits.time) {
    file.stop = ArchiveContents::Stop::Time;
  } else if (file.read >= file.limits.bytes) {
    file.stop = ArchiveContents::Stop::Bytes;
  }
  if (file.stop != ArchiveContents::Stop::None) {
    archive_set_error(a, EFBIG, "limit reached");
    return -1;
  }
  const std::uint64_t room = file.limits.bytes - file.read;
  // Never 0, as a spent limit has returned above, so a read of 0 can only mean the file's end.
  // With a limit of 100000 bytes the first read asks for 65536, the second for at most 34464.
  const std::size_t want = room < ReadBlock ? static_cast<std::size_t>(room) : ReadBlock;
  for (;;) {
    const ssize_t got = ::read(file.fd, file.block, want);
    // A signal that interrupts the read is no damage to the archive: the same block is asked for
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      archive_set_error(a, errno, "read failed");
      return -1;
    }
    file.read += static_cast<std::uint64_t>(got);
    *buffer = file.block;
    return got;
  }
}

// 7-Zip keeps its table at the end, and zip its central directory: both are found by seeking.
la_int64_t SeekLimited(archive*, void* data, la_int64_t offset, int whence) {
  // Moves the file only: file.read stays as it is, so seeking neither spends nor gives back any of
  // the byte limit.
  auto& file = *static_cast<LimitedFile*>(data);
  const off_t at = lseek(file.fd, static_cast<off_t>(offset), whence);
  return at < 0 ? ARCHIVE_FATAL : static_cast<la_int64_t>(at);
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// The whole path is compared, so "docs/FILE_ID.DIZ" does not match: only the top level's file
// does.
bool IsDescription(const char* path) {
  return common::SameIgnoringCase(path, "FILE_ID.DIZ") ||
         common::SameIgnoringCase(path, "DESC.SDI");
}

}  // namespace

ArchiveContents ReadArchiveContents(int fd, const ArchiveLimits& limits) {
  ArchiveContents contents;
  if (lseek(fd, 0, SEEK_SET) != 0) return contents;
  // On the heap, as it holds a 64 KiB block, and declared before the reading, so that it is
  // destroyed after the archive that points to it.
  auto file = std::make_unique<LimitedFile>(
      LimitedFile{fd, limits, limits.now ? limits.now : SteadyNow, {}, 0, {}, {}});
  file->start = file->now();
  const std::unique_ptr<archive, ArchiveFree> reading(archive_read_new());
  archive* a = reading.get();
  if (a == nullptr) return contents;
  SupportBoardArchiveFormats(a);
  // Formats and callbacks must be set before the open, which already reads through them to find
  // out what the file is.
  archive_read_set_seek_callback(a, SeekLimited);
  if (archive_read_open(a, file.get(), nullptr, ReadLimited, nullptr) != ARCHIVE_OK) {
    return contents;
  }
  bool fromDiz = false;  // the description is FILE_ID.DIZ's, which wins over DESC.SDI
  archive_entry* entry = nullptr;
  for (;;) {
    const int next = archive_read_next_header(a, &entry);
    if (next == ARCHIVE_EOF) {
      // An archive of no entries (or whose directory names none) is still one.
      if (!contents.archive && archive_format(a) != 0) {
        contents.archive = true;
        if (const char* name = archive_format_name(a)) contents.format = name;
      }
      break;
    }
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
      // A format known and its header broken is a damaged archive, not some other file.
      if (!contents.archive && archive_format(a) != 0 &&
          file->stop == ArchiveContents::Stop::None) {
        contents.archive = true;
        if (const char* name = archive_format_name(a)) contents.format = name;
      }
      // A limit reached inside a read also surfaces as a failed header, so the file's own reason
      // goes before Damaged.
      contents.stop =
          file->stop != ArchiveContents::Stop::None ? file->stop : ArchiveContents::Stop::Damaged;
      break;
    }
    if (!contents.archive) {
      contents.archive = true;
      if (const char* name = archive_format_name(a)) contents.format = name;
    }
    // Checked once a further header has come: with a limit of 2000, an archive of exactly 2000
    // entries ends as None, and the 2001st header makes it Entries.
    if (contents.entries.size() >= limits.entries) {
      contents.stop = ArchiveContents::Stop::Entries;
      break;
    }
    ArchiveEntryFacts facts;
    const char* path = archive_entry_pathname(entry);
    facts.name = path != nullptr ? path : "?";
    facts.sizeKnown = archive_entry_size_is_set(entry) != 0;
    const la_int64_t size = archive_entry_size(entry);
    facts.size = facts.sizeKnown && size > 0 ? static_cast<std::uint64_t>(size) : 0;
    facts.modified = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
    facts.directory = archive_entry_filetype(entry) == AE_IFDIR;
    // DESC.SDI followed by FILE_ID.DIZ ends with the latter's text; the other way round, DESC.SDI
    // is not read at all. An empty FILE_ID.DIZ does not count and leaves DESC.SDI its place.
    if (path != nullptr && archive_entry_filetype(entry) == AE_IFREG && IsDescription(path) &&
        !fromDiz) {
      std::string bytes;
      char block[4096];
      la_ssize_t got = 0;
      // A read error ends the loop like the end of the data, and what came before it is kept. With
      // descriptionBytes at 5000 and full blocks, the second adds only 904 bytes.
      while (bytes.size() < limits.descriptionBytes &&
             (got = archive_read_data(a, block, sizeof block)) > 0) {
        bytes.append(
            block, std::min(static_cast<std::size_t>(got), limits.descriptionBytes - bytes.size()));
      }
      if (!bytes.empty()) {
        contents.description = std::move(bytes);
        fromDiz = common::SameIgnoringCase(path, "FILE_ID.DIZ");
      }
    }
    contents.entries.push_back(std::move(facts));
  }
  return contents;
}

}  // namespace quibe::terminal
