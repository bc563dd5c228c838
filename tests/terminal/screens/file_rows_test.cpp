// The file list's rows and frames: every one within the screen's 79 columns whatever it
// shows, and the sizes, dates and durations as a caller reads them.
#include "terminal/screens/file_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/library/list_rows.h"

namespace quibe::terminal {
namespace {

// The characters a row puts on the screen, its colour sequences left out.
std::string Visible(const std::string& row) {
  std::string shown;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The inner loop stops on the closing m and the outer loop's increment steps past it. This
    // suits colour sequences only: one ending in another letter would swallow the text up to the
    // next m.
    if (row[i] == '\x1b') {
      while (i < row.size() && row[i] != 'm') ++i;
      continue;
    }
    shown += row[i];
  }
  return shown;
}

TEST(FileRows, ARowOfABigAreaIsSmall) {
  // A list holds one row a file: 100,000 files of 40 bytes each are 4 MB. The screens' own
  // row is made only for the rows shown.
  EXPECT_LE(ListRows::RowBytes, 40u);
  // sizeof counts the item itself, not text its members keep on the heap.
  EXPECT_LE(sizeof(FileListItem), 104u);
}

AreaEntry Header(std::string text) {
  AreaEntry entry;
  entry.header = true;
  entry.text = std::move(text);
  return entry;
}

// The path is made from entry.text, since name is already moved from when SetPath runs.
AreaEntry File(std::string name, std::vector<std::string> description, std::uint64_t size) {
  AreaEntry entry;
  entry.text = std::move(name);
  entry.description = std::move(description);
  entry.SetPath("/area/" + entry.text);
  entry.size = size;
  entry.modified = 1714564800;  // 2024-05-01 12:00 UTC
  entry.factsKnown = true;
  return entry;
}

// Below 1,000,000 a size is written out in full, and from there in units of 1,048,576 bytes:
// 1,000,000 is 0.95 of one and rounds to 1.0M, while 1,047,527,424 is exactly 999 of them. G is
// the largest unit, so 1ull << 40 reads 1024.0G.
TEST(FileRows, SizesDatesAndDurationsAsCallersReadThem) {
  const struct {
    std::uint64_t bytes;
    const char* shown;
  } sizes[] = {{0, "0"},
               {999, "999"},
               {16290, "16,290"},
               {999999, "999,999"},
               {1000000, "1.0M"},
               {5u << 20, "5.0M"},
               {1047527424, "999.0M"},
               {1073741824, "1.0G"},
               {1ull << 40, "1024.0G"}};
  for (const auto& c : sizes) EXPECT_EQ(SizeText(c.bytes), c.shown) << c.bytes;
  const struct {
    std::uint64_t bytes;
    const char* shown;
  } totals[] = {{0, "0 bytes"},          {1, "1 byte"},
                {16290, "16,290 bytes"}, {999999, "999,999 bytes"},
                {1000000, "1.0M"},       {1073741824, "1.0G"}};
  for (const auto& c : totals) EXPECT_EQ(TotalSizeText(c.bytes), c.shown) << c.bytes;
  // At most two units are shown: 7500 s is 2 h and 300 s, so 2 h 5 min, and from an hour up the
  // seconds are dropped.
  const struct {
    std::uint64_t seconds;
    const char* shown;
  } durations[] = {{0, "0 s"},          {59, "59 s"},        {60, "1 min 0 s"},
                   {200, "3 min 20 s"}, {3600, "1 h 0 min"}, {7500, "2 h 5 min"}};
  for (const auto& c : durations) EXPECT_EQ(DurationText(c.seconds), c.shown) << c.seconds;
  // The zone is fixed so that the expected day doesn't depend on the machine: noon UTC is already
  // the next day in a zone 12 hours ahead. The setting lasts for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(DateText(1714564800), "2024-05-01");
}

TEST(FileRows, EveryRowKeepsWithinTheScreen) {
  const std::string longText(300, 'x');
  // The second item is too wide in its name and its description at once, with a long size and a
  // five-digit area besides.
  const FileListItem items[] = {
      {File("DOOM.ZIP", {"Doom shareware"}, 1234), 12},
      {File(longText, {longText, "second"}, 123456789012), 32767},
      {File("EMPTY.TXT", {}, 0), 1},
      {Header(longText), 3},
  };
  for (const FileListItem& item : items) {
    for (bool area : {false, true}) {
      for (bool tagged : {false, true}) {
        const std::string row = Visible(FileRowText(item, tagged, !tagged, area));
        EXPECT_LE(row.size(), 79u) << row;
      }
    }
  }
  EXPECT_EQ(Visible(FileRowText(items[0], false, false, false)),
            " DOOM.ZIP           1,234 2024-05-01 Doom shareware");
  // The area takes five columns, right-aligned, and the tag mark takes the column that is blank in
  // an untagged row. The literal is split after \xfb because the D of DOOM is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(Visible(FileRowText(items[0], true, false, true)),
            "   12 \xfb"
            "DOOM.ZIP           1,234 2024-05-01 Doom shareware");
  // Without a path the row says offline, ending in the column where a size would end, and the date
  // column is blank although modified is still set.
  AreaEntry gone = File("GONE.ZIP", {"Lost"}, 0);
  gone.SetPath("");
  EXPECT_EQ(Visible(FileRowText({gone, 2}, false, false, false)),
            " GONE.ZIP         offline            Lost");
  EXPECT_EQ(Visible(FileRowText(items[1], false, false, false)).size(), 79u);
}

TEST(FileRows, FramesAreExactly79ColumnsWide) {
  // An empty detail has to be padded and one of 200 characters cut to reach the same width.
  for (const std::string& detail :
       {std::string(), std::string("a detail"), std::string(200, 'd')}) {
    for (bool more : {false, true}) {
      const std::string frame = Visible(FileListBottomFrame(detail, more));
      EXPECT_EQ(frame.size(), 79u) << frame;
      EXPECT_NE(frame.find(more ? "(more)" : "(end.)"), std::string::npos);
    }
  }
  EXPECT_EQ(Visible(FileListTopFrame("Area files")).size(), 79u);
  EXPECT_EQ(Visible(FileListTopFrame("Short")).size(), 79u);
  EXPECT_LE(Visible(FileListTitle(std::string(200, 't'))).size(), 79u);
}

}  // namespace
}  // namespace quibe::terminal
