/*
 * Maps DOS-style names to local paths and compares their last components. ResolveFileName first
 * tries the whole name with its slashes turned, then rebuilds it from the left. Each component
 * found becomes part of the directory in which the next one is sought.
 */
#include "terminal/files/file_names.h"

#include <sys/stat.h>

#include <optional>

#include "common/ascii_text.h"
#include "common/case_blind_names.h"

namespace quibe::terminal {

namespace {

bool Exists(const std::string& path) {
  struct stat status;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &status) == 0;
}

std::string Join(const std::string& directory, std::string_view component) {
  if (directory.empty()) return std::string(component);
  if (directory.back() == '/') return directory + std::string(component);
  return directory + "/" + std::string(component);
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || Exists(path)) return path;

  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string_view component = std::string_view(path).substr(at, end - at);
    at = end + 1;
    // Doubled slashes give empty components, which drop out of the rebuilt path.
    if (component.empty()) continue;
    std::optional<std::string> match = common::FindIgnoringCase(resolved, component);
    if (!match) {
      // Not there in any case: this component and the rest stay as written.
      resolved = Join(resolved, component);
      // end sits on the slash, so the rest brings its own separator: with b missing from "a/b/c",
      // "a/b" gains "/c".
      if (end < path.size()) resolved += path.substr(end);
      return resolved;
    }
    resolved = Join(resolved, *match);
  }
  return resolved;
}

std::string_view BaseName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool NamesFile(std::string_view path, std::string_view fileName) {
  return common::SameIgnoringCase(BaseName(path), fileName);
}

}  // namespace quibe::terminal
