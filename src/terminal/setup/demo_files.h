#pragma once

#include <cstddef>
#include <string_view>

namespace quibe::terminal {

// A file of the demo/ folder, built into the program.
struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

// The demo/ files, generated at build time by embed_demo_files.cmake; ends with a null name.
extern const EmbeddedFile DemoFiles[];

// The bytes of the demo file of that name; empty when there is none.
std::string_view DemoFileBytes(std::string_view name);

}  // namespace quibe::terminal
