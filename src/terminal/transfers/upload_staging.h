#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quibe::terminal {

// The node's staging directory inside the system directory, where a caller's upload lands
// before it is checked and moved into an area: QUIBE.UPL/NODE<n> (QUIBE.UPL/NODE3), so that
// two nodes never share one and the board's own files are never touched.
std::string StagingDirectory(const std::string& systemDirectory, int node);

// Makes the staging directory (mode 0700; its parent too) and empties it. False with error
// set when it cannot be made, or when it or its parent is not a real directory (a symbolic
// link is refused, so nothing is written through one).
bool PrepareStaging(const std::string& directory, std::string& error);

// Removes everything in the staging directory, links as links (nothing they point at); it
// stays itself. Quiet: a directory that is not there is empty.
void EmptyStaging(const std::string& directory);

// A file rz left in the staging directory.
struct StagedFile {
  std::string name;
  std::string path;
  std::uint64_t size = 0;
};

// The regular files in the staging directory (never following a link), in byte order of
// their names; anything else there is passed over (and goes when it is emptied).
std::vector<StagedFile> StagedFiles(const std::string& directory);

// Bytes of all regular files in the staging directory together, and the largest one.
struct StagedSize {
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
};
StagedSize MeasureStaging(const std::string& directory);

}  // namespace quibe::terminal
