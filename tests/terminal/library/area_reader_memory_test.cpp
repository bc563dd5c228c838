// What a reader holds while it reads a big area: the directory's names joined and a window
// of the listing, and the rows a list keeps.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "terminal/library/area_reader.h"
#include "terminal/library/list_rows.h"
#include "terminal/library/listing_file.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// The heap in use now, as glibc counts it (0 where another allocator counts).
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A listing of Files files that all lie in dir, some with a second line; names receives the
// bytes of their names in all.
std::string BigArea(const TempDir& dir, std::size_t files, std::size_t& names) {
  std::string listing;
  names = 0;
  for (std::size_t i = 0; i < files; ++i) {
    const std::string name = "FILE" + std::to_string(i) + ".ZIP";
    names += name.size();
    WriteBytes(dir.path + "/" + name, "x");
    listing += name + "  A description of file number " + std::to_string(i) + ", tested\r\n";
    if (i % 5 == 0) listing += "              | and a second line of it\r\n";
  }
  WriteBytes(dir.path + "/FILES.BBS", listing);
  return listing;
}

// What the reader may hold of a directory of that many files while it joins them: each name
// once with where it ends (4 bytes), and its slot in a table at most half full (at most 4
// slots of 4 bytes a file, rounded up to a power of two).
std::size_t JoinedNames(std::size_t files, std::size_t names) { return names + files * (4 + 16); }

// Reads every row of the area once, so that what the first read sets up for the whole process
// (none of it the reader's) is not counted.
void ReadOnce(const TempDir& dir) {
  AreaReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
  for (AreaEntry entry; reader.Next(entry);) {
  }
}

// What the reader may hold of the listing while it reads it: a window, and the rest of an
// entry begun in the window before.
constexpr std::size_t ListingWindow = ListingFile::WindowBytes + 2 * LongestListingLine;

// A big area of Files files, read once before the test counts the heap.
class BigAreaHeap : public ::testing::Test {
 protected:
  static constexpr std::size_t Files = 5000;

  void SetUp() override {
    listing = BigArea(dir, Files, names);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
#endif
    if (HeapInUse() == 0) GTEST_SKIP() << "the heap is not glibc's here";
    ReadOnce(dir);
  }

  TempDir dir;
  std::size_t names = 0;  // the bytes of the files' names
  std::string listing;
};

TEST_F(BigAreaHeap, AReaderThatKeepsNoRowHoldsOnlyTheNamesAndAWindowOfTheListing) {
  const std::size_t before = HeapInUse();
  AreaReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
  // Before any row: the directory's names, and nothing of the listing.
  const std::size_t opened = HeapInUse() - before;
  EXPECT_LE(opened, JoinedNames(Files, names) + 4096) << opened;
  // Rows handed out and dropped: nothing of them is kept, and of the listing only a window.
  std::size_t most = 0;
  std::size_t rows = 0;
  for (AreaEntry entry; reader.Next(entry);) {
    ++rows;
    most = std::max(most, HeapInUse());
  }
  EXPECT_EQ(rows, Files);
  EXPECT_LE(most - before, opened + ListingWindow + 4096) << "rows were kept";
  EXPECT_LT(ListingWindow * 2, listing.size()) << "the listing is longer than a window";
  // Once the last row is handed out, neither the listing nor the names are held.
  const std::size_t after = HeapInUse() - before;
  EXPECT_LE(after, 4096u) << after;
}

TEST_F(BigAreaHeap, TheRowsKeptAndTheNamesJoinedAreAllItHoldsAtMost) {
  ListRows rows;
  rows.reserve(Files);
  const std::size_t before = HeapInUse();
  std::size_t most = 0;
  {
    AreaReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
    rows.BeginArea(reader.Area(1, true));
    while (reader.Next(rows)) most = std::max(most, HeapInUse());
  }
  ASSERT_EQ(rows.size(), Files);
  // The rows hold their names and no description (they read theirs from the listing, which
  // stays open); beside them while they are made, only the directory's names as they are
  // joined and a window of the listing.
  const std::size_t texts = names + TextShelf::BlockBytes;
  EXPECT_LE(most - before, texts + JoinedNames(Files, names) + ListingWindow + 8192)
      << most - before;
  const std::size_t held = HeapInUse() - before;
  EXPECT_LE(held, texts + 4096) << held;
  EXPECT_LT(held * 2, listing.size());
  EXPECT_LE(ListRows::RowBytes, 40u);
  EXPECT_EQ(rows.Description(7),
            (std::vector<std::string>{"A description of file number 7, tested"}));
}

}  // namespace
}  // namespace quibe::terminal
