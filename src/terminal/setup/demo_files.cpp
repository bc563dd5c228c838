/*
 * Looks up embedded files by exact, case-sensitive name, walking the table to its null-named end.
 */
#include "terminal/setup/demo_files.h"

namespace quibe::terminal {

std::string_view DemoFileBytes(std::string_view name) {
  for (const EmbeddedFile* file = DemoFiles; file->name != nullptr; ++file) {
    if (name == file->name) return {reinterpret_cast<const char*>(file->bytes), file->size};
  }
  return {};
}

}  // namespace quibe::terminal
