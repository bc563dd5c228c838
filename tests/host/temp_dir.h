#pragma once

#include <string>

namespace quibe::testing {

// A fresh directory, removed with everything in it when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);  // empty when the file cannot be read
bool FileExists(const std::string& path);

}  // namespace quibe::testing
