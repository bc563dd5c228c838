#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quibe::terminal {

// One entry of an archive's table of contents, as the archive states it.
struct ArchiveEntryFacts {
  std::string name;
  std::uint64_t size = 0;  // the stated size: nothing is unpacked to check it
  bool sizeKnown = false;
  std::int64_t modified = 0;  // seconds since 1970; 0: not stated
  bool directory = false;
};

// How far a table of contents is read, so that no archive holds a node: a caller's archive
// of a million entries, a compressed stream that unpacks without end, a file on a slow disk.
struct ArchiveLimits {
  std::size_t entries = 2000;                      // entries listed; the rest are not looked at
  std::uint64_t bytes = 64ull << 20;               // bytes of the file read
  std::chrono::milliseconds time{3000};            // on now's clock
  std::function<std::chrono::milliseconds()> now;  // empty: the steady clock
  std::size_t descriptionBytes = 4096;             // of FILE_ID.DIZ or DESC.SDI
};

struct ArchiveContents {
  bool archive = false;  // the file is an archive of a format read (archive_member.h)
  std::string format;    // as libarchive names it: "ZIP 2.0 (deflation)"
  std::vector<ArchiveEntryFacts> entries;
  // The top level's FILE_ID.DIZ (else DESC.SDI), at most descriptionBytes of it.
  std::string description;
  // Why the table stops short: it was whole (None), or a limit or a damaged header came first.
  enum class Stop { None, Entries, Bytes, Time, Damaged } stop = Stop::None;
};

// Reads the table of contents of the archive open as fd, from its start, within limits.
// Entries' data is not unpacked, but for the description's.
ArchiveContents ReadArchiveContents(int fd, const ArchiveLimits& limits = {});

}  // namespace quibe::terminal
