#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quibe::terminal {

// A small text file of the host's own in the system directory that every node changes: read
// whole (never through a link, at most `most` bytes: the rest is passed over), and changed
// under a write lock (fcntl) on lockPath, which is never replaced, by a new file renamed over
// it, so a reader never meets half of one.
std::string ReadRecordFile(const std::string& path, std::size_t most);

// Changes the record: change gets its bytes as they are under the lock and gives the new
// ones. False with error set when the lock was not had within a few seconds (another node
// holds it only while it rewrites; one who holds it longer costs this change, not the
// session), or the file could not be written (it is then as it was).
bool ChangeRecordFile(const std::string& path, const std::string& lockPath, std::size_t most,
                      const std::function<std::string(std::string_view)>& change,
                      std::string& error);

}  // namespace quibe::terminal
