#pragma once

// A board of areas written for the tests of lists of many areas: each area's listing and the
// files on its disk with their dates.
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/library/area_lists.h"

namespace quibe::terminal {

// Files are new from here on.
inline constexpr std::int64_t CutOff = 1700000000;

struct BoardFile {
  std::string name;
  std::int64_t modified = CutOff - 86400 * 300;
};

// What an area of a board holds: its listing, the files on its disk, and whether its folder
// is a folder (none, or a plain file, cannot be read) and the area set up at all.
struct BoardArea {
  std::string listing;
  std::vector<BoardFile> disk;
  enum class Folder { There, Missing, PlainFile, NotSetUp } folder = Folder::There;
};

// The board's areas written under root: area i (numbered i + 1) in root/a<i>, its listing
// FILES.BBS there.
std::vector<ListedArea> WriteBoard(const std::string& root, const std::vector<BoardArea>& board);

// An area of files listed and on disk, named after the area, all old but those asked for.
BoardArea PlainArea(std::size_t area, int files, std::vector<int> fresh = {});

}  // namespace quibe::terminal
