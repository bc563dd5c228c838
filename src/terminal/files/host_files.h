#pragma once

#include <cstdio>
#include <string>

namespace quibe::terminal {

// The module's file services over local files, names resolved by ResolveFileName.

// A buffered file. A directory is refused (EISDIR), as it is no file to read. A read in text
// mode (a mode without "b", "+", "w" or "a") sees CR LF as LF: the file is read whole and
// served from memory.
std::FILE* OpenHostFile(const std::string& path, const char* mode);

// Unbuffered create (truncating), as the module's write services want it; -1 on failure.
int CreateHostFile(const std::string& path);

// 0 when removed, -1 otherwise.
int RemoveHostFile(const std::string& path);

// The whole file as bytes, CR LF read as LF; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace quibe::terminal
