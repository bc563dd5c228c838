#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// A file of an area's directory.
struct DiskFile {
  std::string name;  // as on disk
  std::string path;  // the area's real directory, "/" and the name
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970, UTC
  bool factsKnown = false;    // size and modified are read (else ReadFileFacts reads them)
};

// The regular files that lie in directory itself, in byte order of their names. Passed over:
// names that begin with "." or hold control bytes, subdirectories and other non-files, a
// symbolic link whose target is not inside the directory, and the file `skip` (the area's
// own listing) when it lies there. False with error set when the directory cannot be read.
// A plain file's size and date are left unread when the directory says its type, as a list
// shows only a page of them at a time.
bool ScanAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error);

// The one file of that name in directory, by the same rules, looked up again (as a transfer
// does just before it sends): none when the name has path parts, is not there, or is no
// longer a file inside the directory.
std::optional<DiskFile> FindAreaFile(const std::string& directory, std::string_view name);

// The size and date of the file at path; false when it is no longer a regular file there.
bool ReadFileFacts(const std::string& path, std::uint64_t& size, std::int64_t& modified);

}  // namespace quibe::terminal
