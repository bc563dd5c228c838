#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace quibe::terminal {

// A file area as the host's file functions see it.
struct LibraryArea {
  int number = 0;
  std::string name;
  std::uint16_t level = 0;
  std::uint32_t requiredFlags = 0;
  std::uint32_t forbiddenFlags = 0;
  bool setUp = false;     // the host file names its directory
  std::string directory;  // resolved against the system directory
  std::string listing;    // the listing file's path (FILES.BBS in the directory by default)
  bool uploads = false;
};

// The board's areas: FILECFG.PRO for their names and access, QUIBELIB.INI beside it for
// where their files lie. Read afresh for each function, so a sysop's change counts at once.
class LibraryAreas {
 public:
  // problem receives why the host file could not be read, when it could not (the areas are
  // then all not set up).
  static LibraryAreas Read(const std::string& systemDirectory, std::string& problem);

  // The area of that number when the caller may see it, by the module's own rule: the host's
  // access check of level and required flags, and none of the forbidden flags. Empty slots
  // and numbers past the file are no areas.
  const LibraryArea* Visible(int number, Host& host) const;
  // Every area of the board, whoever may see it, in number order.
  std::vector<const LibraryArea*> All() const;
  // Every area the caller may see, in number order.
  std::vector<const LibraryArea*> AllVisible(Host& host) const;

 private:
  bool MaySee(const LibraryArea& area, Host& host) const;

  std::vector<LibraryArea> areas_;  // by number - 1; an empty name is an empty slot
};

}  // namespace quibe::terminal
