#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quibe::terminal {

// The node's staging directory inside the system directory, where a caller's upload lands
// before it is checked and moved into an area: QUIBE.UPL/NODE<n> (QUIBE.UPL/NODE3), so that
// two nodes never share one and the board's own files are never touched.
std::string StagingDirectory(const std::string& systemDirectory, int node);

// A file rz left in the staging folder.
struct StagedFile {
  std::string name;
  std::uint64_t size = 0;
};

// Bytes of all regular files in the staging folder together, and the largest one.
struct StagedSize {
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
};

// The node's staging folder, held open for the session. Once open, it is never found by its
// path again: rz starts in it, it is watched, emptied and read, and its files leave it, all
// through its descriptor, so that a co-user who can write the system directory and renames,
// replaces or links a level of the path meanwhile changes nothing that is done. What is in
// it goes when it is closed.
class StagingFolder {
 public:
  StagingFolder() = default;
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // Opens the folder at path (the system directory's QUIBE.UPL/NODE<n>) and empties it.
  // Both levels below the system directory must be real folders (never a link) of this
  // process's own user, mode 0700: one of another mode is set to it, one of another user's or
  // a link refuses the whole (false, error set); at the node's level alone, inside a folder
  // checked as quibe's own, a link or a file in its place is taken away and the folder made.
  // With make, missing levels are made (0700); without, a missing one is false with error
  // empty: nothing to open.
  bool Open(const std::string& path, bool make, std::string& error);
  bool IsOpen() const { return fd_ != -1; }
  int Descriptor() const { return fd_; }

  // Removes everything in it, folders whole, links as links (nothing they point at).
  void Empty() const;
  // The regular files in it and in its folders (never following a link), by their paths from
  // it ("SUB/FILE.TXT"), in byte order; anything else there is passed over (and goes when it
  // is emptied). Measure counts the same files.
  std::vector<StagedFile> Files() const;
  StagedSize Measure() const;

 private:
  void Close();
  int fd_ = -1;
};

}  // namespace quibe::terminal
