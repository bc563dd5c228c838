#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quibe::board {

// One file of an area as ENiGMA's file base holds it.
struct EnigmaBaseFile {
  std::string name;
  std::string description;  // its short description, else its long one (FILE_ID.DIZ); UTF-8
};

// The files of one area that lie in its directory, newest upload first (the order ENiGMA
// lists them in by default), and how many of the area's other files lie elsewhere (in
// another storage tag's folder or a subfolder) and so are not among them.
struct EnigmaBaseArea {
  std::vector<EnigmaBaseFile> files;
  std::size_t elsewhere = 0;
};

// Reads the files of an area (by its tag) in its storage tag's own folder from ENiGMA's
// file base, file.sqlite3, which is opened read-only and never written. False with
// "PATH: message" in error when the base cannot be opened or read (not ENiGMA's, say).
bool ReadEnigmaBaseArea(const std::string& path, const std::string& areaTag,
                        const std::string& storageTag, EnigmaBaseArea& area, std::string& error);

// The area's files as a description listing (FILES.BBS; the descriptions in code page 437,
// the names as they lie on disk), a line a file and
// its further description lines indented below it. A file whose name the listing cannot
// hold (a blank in it, or a first character that would read as a header) is left out
// and counted in unlisted: it is still listed from the disk, without a description.
std::string EnigmaListing(const EnigmaBaseArea& area, std::size_t& unlisted);

}  // namespace quibe::board
