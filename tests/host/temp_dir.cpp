/*
 * Gives each test a private directory on the real disk and small helpers to write, read and look
 * for files in it.
 */
#include "tests/host/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quibe::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quibe-test-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so path is taken from pattern only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports failure without throwing, which matters in a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // Also true for a directory; a failed lookup counts as false.
  return std::filesystem::exists(path, ignored);
}

}  // namespace quibe::testing
