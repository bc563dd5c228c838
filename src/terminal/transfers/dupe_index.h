#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// The host's index of the board's files by content, QUIBE.DUP in the system directory, so
// that a duplicate upload is found without reading every file of the board each time. It is
// built the first time an upload is checked (every regular file of every area's directory
// hashed), and each file Quibe places is added to it, all under its lock (LockedListing),
// which every node takes around checking and placing an upload. Its first line is
// DupeIndexHeader; then a line for each file:
//
//   SIZE <tab> SHA-256 in hex <tab> the area's directory <tab> NAME <LF>
//
// A sysop's own changes to the areas are not followed: a file he adds later is not in it
// until the index is built again (it is, when QUIBE.DUP is deleted), and an entry whose file
// has gone or changed counts for nothing (each match is looked at again on the disk).
inline constexpr std::string_view DupeIndexHeader = "QUIBE-DUP 1\n";
// The most of the index read: some 700,000 files at 190 bytes a line. A longer one (planted
// by whoever can write the system directory, or a board past that size) is never read in
// part, since a duplicate in the rest would pass: the content check refuses every upload
// until it is built again.
inline constexpr std::size_t LongestDupeIndex = 128u << 20;

std::string DupeIndexPath(const std::string& systemDirectory);

struct IndexedFile {
  std::uint64_t size = 0;
  std::string sha256;
  std::string directory;
  std::string name;
};

// The line of one file.
std::string IndexLine(const IndexedFile& file);

// Whether the index's bytes are a built index (they begin with the header).
bool IndexBuilt(std::string_view index);

// The index's lines for every regular file in these directories (ScanAreaDirectory's, each
// directory once), header first.
std::string BuildDupeIndex(const std::vector<std::string>& directories);

// The first file of the index with that size and hash that is still there with the same
// bytes (its hash taken again); none otherwise.
std::optional<IndexedFile> FindDuplicate(std::string_view index, std::uint64_t size,
                                         std::string_view sha256);

}  // namespace quibe::terminal
