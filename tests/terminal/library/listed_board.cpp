/*
 * Lays out a board of file areas on disk for tests. PlainArea makes up one area in memory, its
 * listing text and its files in step, and WriteBoard writes such areas below a root folder and
 * returns where each one lies.
 */
#include "tests/terminal/library/listed_board.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {

using quibe::testing::WriteBytes;

namespace {

void SetDate(const std::string& path, std::int64_t modified) {
  const timespec times[2] = {{static_cast<time_t>(modified), 0},
                             {static_cast<time_t>(modified), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

}  // namespace

// Areas count from 1 but folders from 0, so board[0] is area 1 in "/a0". An area whose folder is
// not made is still returned.
std::vector<ListedArea> WriteBoard(const std::string& root, const std::vector<BoardArea>& board) {
  std::vector<ListedArea> areas;
  for (std::size_t i = 0; i < board.size(); ++i) {
    const std::string folder = root + "/a" + std::to_string(i);
    const BoardArea& area = board[i];
    areas.push_back({static_cast<int>(i) + 1, area.folder != BoardArea::Folder::NotSetUp, folder,
                     folder + "/FILES.BBS"});
    if (area.folder == BoardArea::Folder::PlainFile) WriteBytes(folder, "not a folder");
    if (area.folder != BoardArea::Folder::There) continue;
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/FILES.BBS", area.listing);
    for (const BoardFile& file : area.disk) {
      WriteBytes(folder + "/" + file.name, "PK");
      // The date is set after the write, since writing would set it to the present.
      SetDate(folder + "/" + file.name, file.modified);
    }
  }
  return areas;
}

BoardArea PlainArea(std::size_t area, int files, std::vector<int> fresh) {
  BoardArea plain;
  for (int f = 0; f < files; ++f) {
    const std::string name = "F" + std::to_string(area) + "_" + std::to_string(f) + ".ZIP";
    plain.listing += name + "  Utility " + std::to_string(f) + "\r\n";
    BoardFile file{name};
    for (const int n : fresh) {
      // fresh holds file indexes: with {2}, the third file is dated one day after CutOff.
      if (n == f) file.modified = CutOff + 86400;
    }
    plain.disk.push_back(file);
  }
  return plain;
}

}  // namespace quibe::terminal
