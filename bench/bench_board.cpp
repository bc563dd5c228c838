/*
 * Derives a board's group and area records from the index alone, so that the same shape gives the
 * same records in every run. MakeBoard fills the groups, then the areas, with SparseGroup deciding
 * whether the last group is set apart and InSparseGroup which areas go there. WriteBoard passes
 * the result on to the board file writer.
 */
#include "bench_board.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "board/board_files.h"

namespace quibe::bench {

namespace {

// Names of the length a real board uses, so that rows are as wide as in use.
constexpr std::array<const char*, 12> Topics = {
    "Utilities",      "Games",           "Programming",   "Communications",
    "Graphics",       "Sound and music", "Business",      "Education",
    "Text and fonts", "Windows 3.x",     "OS/2 and Unix", "Hamradio"};
constexpr std::array<const char*, 8> Kinds = {"uploads",    "archives",  "sources",  "shareware",
                                              "CD-ROM set", "new files", "classics", "patches"};

std::string AreaName(int number) {
  char name[65];
  // The kind moves on only after a full round of the 12 topics, so number 13 gives "Games,
  // archives, volume 13". The pairs repeat after 96 numbers; the volume number keeps the names
  // apart.
  std::snprintf(name, sizeof name, "%s, %s, volume %d",
                Topics[static_cast<std::size_t>(number) % Topics.size()],
                Kinds[static_cast<std::size_t>(number / 12) % Kinds.size()], number);
  return name;
}

std::string GroupName(int number) {
  char name[65];
  std::snprintf(name, sizeof name, "%s collection %d",
                Topics[static_cast<std::size_t>(number) % Topics.size()], number);
  return name;
}

// Whether area (from 0) is one of the spread-out areas of the sparse group.
bool InSparseGroup(const BoardShape& shape, int area) {
  if (shape.sparseAreas <= 0 || shape.areas <= 0) return false;
  const int step = shape.areas / shape.sparseAreas;
  // Fewer areas than sparse ones asked for: every area qualifies, and the modulo by zero below is
  // avoided.
  if (step == 0) return area < shape.sparseAreas;
  // 1000 areas with 40 sparse ones give step 25 and pick 12, 37 and so on to 987. The second test
  // drops a surplus: with 300 sparse ones step is 3, and 300 of 333 candidates stay.
  return area % step == step / 2 && area / step < shape.sparseAreas;
}

}  // namespace

int SparseGroup(const BoardShape& shape) {
  return shape.sparseAreas > 0 && shape.groups > 1 ? shape.groups : 0;
}

board::BoardRecords MakeBoard(const BoardShape& shape) {
  board::BoardRecords records;
  for (int g = 1; g <= shape.groups; ++g) records.groups.push_back({GroupName(g), 0, 0, 0});
  const int sparse = SparseGroup(shape);
  const int ordinaryGroups = sparse != 0 ? shape.groups - 1 : shape.groups;
  for (int a = 0; a < shape.areas; ++a) {
    board::AreaFields area;
    area.name = AreaName(a + 1);
    area.cdRom = a % 7 == 3;
    area.markN = a % 5 == 1;
    area.markF = a % 11 == 2;
    if (sparse != 0 && InSparseGroup(shape, a)) {
      area.groups[0] = static_cast<std::uint8_t>(sparse);
    } else if (ordinaryGroups > 0) {
      // With 255 groups, one of them sparse, area 0 goes to group 1, area 253 to group 254 and
      // area 254 to group 1 again.
      area.groups[0] = static_cast<std::uint8_t>(1 + a % ordinaryGroups);
    }
    records.areas.push_back(area);
  }
  return records;
}

bool WriteBoard(const BoardShape& shape, const std::string& directory, std::string& error) {
  return board::WriteBoardFiles(directory, MakeBoard(shape), error);
}

}  // namespace quibe::bench
