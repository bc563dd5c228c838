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
};

// The regular files that lie in directory itself, in byte order of their names. Passed over:
// names that begin with "." or hold control bytes, subdirectories and other non-files, a
// symbolic link whose target is not inside the directory, and the file `skip` (the area's
// own listing) when it lies there. False with error set when the directory cannot be read.
bool ScanAreaDirectory(const std::string& directory, const std::string& skip,
                       std::vector<DiskFile>& files, std::string& error);

// The one file of that name in directory, by the same rules, looked up again (as a transfer
// does just before it sends): none when the name has path parts, is not there, or is no
// longer a file inside the directory.
std::optional<DiskFile> FindAreaFile(const std::string& directory, std::string_view name);

}  // namespace quibe::terminal
