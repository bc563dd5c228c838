// What a listing made from a BBS's file base keeps of the listing an import wrote before it.
#include "board/listing_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/temp_dir.h"

namespace quibe::board {

namespace {

// What callers uploaded through Quibe is in the area's folder and its earlier listing, never
// in the BBS's base: a new listing keeps those entries, and only those.
TEST(ListingEntries, EarlierEntriesOfFilesTheBaseDoesNotHoldAreKept) {
  testing::TempDir dir;
  const std::string folder = dir.path + "/area";
  std::filesystem::create_directories(folder + "/sub");
  for (const char* name : {"DOOM.ZIP", "UPLOAD.ZIP", "second.txt", "../outside.txt"}) {
    testing::WriteBytes(folder + "/" + name, "x");
  }
  const std::string earlier =
      "Header line of an old listing\r\n"
      "DOOM.ZIP Old description of a file the base holds\r\n"
      "UPLOAD.ZIP A caller's upload\r\n"
      " | its second line\r\n"
      "\r\n"
      "GONE.ZIP Removed from the folder since\r\n"
      "doom.zip The base's file in another case\r\n"
      "sub Not a file but a folder\r\n"
      "sub/../../outside.txt A path out of the folder\r\n"
      "second.txt Uploaded too\n"
      "\x1a"
      "UPLOAD.ZIP After the end mark\r\n";
  const std::string listing = "DOOM.ZIP From the base\r\n";
  std::size_t kept = 0;
  EXPECT_EQ(WithEarlierUploads(listing, earlier, folder, kept),
            "DOOM.ZIP From the base\r\n"
            "UPLOAD.ZIP A caller's upload\r\n | its second line\r\n"
            "second.txt Uploaded too\r\n");
  EXPECT_EQ(kept, 2u);
  EXPECT_EQ(WithEarlierUploads(listing, "", folder, kept), listing);
  EXPECT_EQ(kept, 0u);
}

}  // namespace

}  // namespace quibe::board
