#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quibe::terminal {

// Who uploaded a file, and when: the host's own record beside an area's listing, so the
// sysop's listing lines stay as his tools write them. The record of listing
// ".../ul/FILES.BBS" is ".../ul/.FILES.BBS.uploaders" (a leading dot: no file list shows
// it, and no upload can take its name), a line for each upload:
//
//   NAME <tab> 2027-01-02T23:05:09Z <tab> UPLOADER <LF>
//
// the time in UTC; the uploader's control bytes dropped and his name cut to
// LongestUploaderName. A name's last line counts (a file uploaded again after it went).
std::string UploaderRecordPath(const std::string& listing);

inline constexpr std::size_t LongestUploaderName = 64;
inline constexpr std::size_t LongestUploaderRecord = 16u << 20;  // the most of it read

struct Uploader {
  std::string name;
  std::int64_t uploaded = 0;  // seconds since 1970, UTC
};

// The line for one upload (the form above).
std::string UploaderLine(std::string_view file, std::string_view uploader, std::int64_t time);

// Adds the line to the record (made, mode 0644 less the umask, when missing), in one write;
// never through a link, and only to a regular file that has no other name (no hard link). False
// with error set otherwise.
bool AppendUploaderRecord(const std::string& listing, std::string_view file,
                          std::string_view uploader, std::int64_t time, std::string& error);

// The record of the listing, by file name in lower case (A to Z); empty when there is none.
std::map<std::string, Uploader> ReadUploaderRecords(const std::string& listing);

}  // namespace quibe::terminal
