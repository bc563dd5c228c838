#include "common/case_blind_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include "common/ascii_text.h"

namespace quibe::common {

std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  std::string exact = directory;
  if (!exact.empty() && exact.back() != '/') exact += '/';
  exact += name;
  // Asked first, as a directory that may be searched but not listed still serves its names.
  struct stat status;
  if (!name.empty() && lstat(exact.c_str(), &status) == 0) return std::string(name);

  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (SameIgnoringCase(entryName, name) && (!found || entryName < *found)) {
      found = std::string(entryName);
    }
  }
  closedir(dir);
  return found;
}

}  // namespace quibe::common
