// An area's rows: where each file is (listed by its name on disk, by another case of it, not
// listed, missing, gone), and what a row of a big area holds of the heap.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/list_rows.h"
#include "terminal/library/text_shelf.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/area_entries.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

TEST(AreaRows, EachFileIsFoundWhereItLies) {
  TempDir dir;
  WriteBytes(dir.path + "/DOOM.ZIP", "doom");
  WriteBytes(dir.path + "/quake.zip", "quake!");
  WriteBytes(dir.path + "/EXTRA.TXT", "extra bytes");
  WriteBytes(dir.path + "/GOING.ZIP", "going");
  WriteBytes(dir.path + "/FILES.BBS",
             "-- Games --\n"
             "DOOM.ZIP   Doom shareware\n"
             "QUAKE.ZIP  Quake\n"
             "             | second line\n"
             "GONE.ZIP   Never there\n"
             "GOING.ZIP  Removed after the read\n");
  std::vector<AreaEntry> rows;
  std::string error;
  ASSERT_TRUE(LoadAreaFiles(dir.path, dir.path + "/FILES.BBS", rows, error)) << error;
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(std::remove((dir.path + "/GOING.ZIP").c_str()), 0);
  const struct {
    std::string text;
    bool header;
    std::string diskName;  // empty: offline (or a header)
    std::vector<std::string> description;
    std::uint64_t size;  // once its facts are read
  } expected[] = {
      {"-- Games --", true, "", {}, 0},
      {"DOOM.ZIP", false, "DOOM.ZIP", {"Doom shareware"}, 4},
      {"QUAKE.ZIP", false, "quake.zip", {"Quake", "second line"}, 6},  // another case
      {"GONE.ZIP", false, "", {"Never there"}, 0},                     // missing
      {"GOING.ZIP", false, "", {"Removed after the read"}, 0},         // gone since
      {"EXTRA.TXT", false, "EXTRA.TXT", {}, 11},                       // not listed
  };
  FactsReader facts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    AreaEntry& row = rows[i];
    SCOPED_TRACE(row.text);
    facts.Know(row);
    EXPECT_EQ(row.text, expected[i].text);
    EXPECT_EQ(row.header, expected[i].header);
    const std::vector<std::string> lines(row.description.begin(), row.description.end());
    EXPECT_EQ(lines, expected[i].description);
    EXPECT_EQ(row.Offline(), !row.header && expected[i].diskName.empty());
    if (expected[i].diskName.empty()) {
      EXPECT_EQ(row.Path(), "");
      continue;
    }
    EXPECT_EQ(row.Path(), dir.path + "/" + expected[i].diskName);
    EXPECT_EQ(row.Folder(), dir.path);
    EXPECT_EQ(row.DiskName(), expected[i].diskName);
    EXPECT_EQ(row.size, expected[i].size);
    // A copy is the same file, and stays so when the rows it came from are gone.
    const AreaEntry copy = row;
    rows[i] = AreaEntry();
    EXPECT_EQ(copy.Path(), dir.path + "/" + expected[i].diskName);
  }
}

// The heap in use now, as glibc counts it (0 where another allocator counts).
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

TEST(AreaRows, ARowHoldsLittleOfItsOwn) {
  TempDir dir;
  constexpr std::size_t Files = 5000;
  std::string listing;
  for (std::size_t i = 0; i < Files; ++i) {
    const std::string name = "FILE" + std::to_string(i) + ".ZIP";
    WriteBytes(dir.path + "/" + name, "x");
    const std::string line = "A description of file number " + std::to_string(i) + ", tested";
    listing += name + "  " + line + "\r\n";
    if (i % 5 == 0) listing += "              | and a second line of it\r\n";
    if (i % 7 == 0) listing += "              |\r\n              + and an empty one before\r\n";
  }
  WriteBytes(dir.path + "/FILES.BBS", listing);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
#endif
  if (HeapInUse() == 0) GTEST_SKIP() << "the heap is not glibc's here";
  std::string error;
  {
    // What the first read sets up for the whole process is not the rows'.
    std::vector<AreaEntry> read;
    ASSERT_TRUE(LoadAreaFiles(dir.path, dir.path + "/FILES.BBS", read, error)) << error;
  }
  std::size_t names = 0;
  for (std::size_t i = 0; i < Files; ++i) names += ("FILE" + std::to_string(i) + ".ZIP").size();
  const std::size_t before = HeapInUse();
  ListRows rows;
  {
    AreaReader reader;
    ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
    rows.reserve(reader.MostRows());
    rows.BeginArea(reader.Area(1, true));
    while (reader.Next(rows)) {
    }
  }
  ASSERT_EQ(rows.size(), Files);
  // What a list of the area holds: a row of 40 bytes a file (room for as many rows as its
  // listing could hold lines and its folder files), the names in blocks of the list's own,
  // the listing open. Nothing of the listing's bytes, no path, folder or line of each.
  const std::size_t held = HeapInUse() - before;
  EXPECT_LE(ListRows::RowBytes, 40u);
  const std::size_t room = (listing.size() / 2 + 1 + Files) * ListRows::RowBytes;
  EXPECT_LE(held, room + names + TextShelf::BlockBytes + 4096)
      << held << " bytes for " << Files << " rows";
  // Its descriptions read back from the listing, empty lines between passed over as before.
  EXPECT_EQ(rows.Description(7), (std::vector<std::string>{"A description of file number 7, tested",
                                                           "", "and an empty one before"}));
}

}  // namespace
}  // namespace quibe::terminal
