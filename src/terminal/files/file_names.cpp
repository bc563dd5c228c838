#include "terminal/files/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

namespace quibe::terminal {

namespace {

bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The entry of directory whose name equals component without regard to case.
std::optional<std::string> FindIgnoringCase(const std::string& directory,
                                            std::string_view component) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (SameIgnoringCase(name, component) && (!found || name < *found)) found = std::string(name);
  }
  closedir(dir);
  return found;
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
    if (component.empty()) continue;
    std::string exact = Join(resolved, component);
    if (Exists(exact)) {
      resolved = std::move(exact);
      continue;
    }
    std::optional<std::string> match = FindIgnoringCase(resolved, component);
    if (!match) {
      // Not there in any case: this component and the rest stay as written.
      resolved = std::move(exact);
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
  return SameIgnoringCase(BaseName(path), fileName);
}

}  // namespace quibe::terminal
