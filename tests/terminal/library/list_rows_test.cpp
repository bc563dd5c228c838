// A list's rows: texts kept in blocks that never move, and each row made again as the screens
// show it, whatever kind of row was put in.
#include "terminal/library/list_rows.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "terminal/library/text_shelf.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

TEST(TextShelf, EachTextStaysWhereItWasPutUntilCut) {
  TextShelf shelf;
  std::vector<std::pair<std::uint32_t, std::string>> put;
  // Small texts over several blocks, one longer than a block, empty ones between.
  for (int i = 0; i < 20000; ++i) {
    std::string text = i % 1000 == 999 ? std::string(TextShelf::BlockBytes + 7, 'L')
                       : i % 10 == 0   ? std::string()
                                       : "text " + std::to_string(i);
    const auto at = shelf.Put(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
    ASSERT_TRUE(at);
    put.emplace_back(*at, std::move(text));
  }
  const std::string_view first = shelf.At(put[1].first, put[1].second.size());
  for (const auto& [at, text] : put) ASSERT_EQ(shelf.At(at, text.size()), text);
  EXPECT_EQ(first.data(), shelf.At(put[1].first, put[1].second.size()).data()) << "it moved";
  // Cut in the middle: what was before stays, what comes next is put where the cut was.
  const std::uint32_t cut = put[10001].first;
  shelf.Cut(cut);
  EXPECT_EQ(shelf.End(), cut);
  for (std::size_t i = 0; i <= 10000; ++i) {
    ASSERT_EQ(shelf.At(put[i].first, put[i].second.size()), put[i].second);
  }
  const auto again = shelf.Put("again");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, cut);
  EXPECT_EQ(shelf.At(*again, 5), "again");
  shelf.Cut(0);
  EXPECT_EQ(shelf.End(), 0u);
  EXPECT_EQ(shelf.At(0, 5), "");
}

// The heap in use now, as glibc counts it (0 where another allocator counts).
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// An area of a list of many is read into rows of its own on another thread, hundreds of them
// waiting at once: its few texts take a small block, not one of a big list's.
TEST(TextShelf, AFewTextsTakeAFewKiBAndManyTextsWholeBlocks) {
  if (HeapInUse() == 0) GTEST_SKIP() << "the heap is not glibc's here";
  const std::size_t before = HeapInUse();
  std::vector<TextShelf> shelves(100);
  for (TextShelf& shelf : shelves) {
    ASSERT_TRUE(shelf.Put("FILE0001.ZIP"));
    ASSERT_TRUE(shelf.Put(std::string(60, 'd')));
  }
  EXPECT_LE(HeapInUse() - before, shelves.size() * (TextShelf::FirstBlockBytes + 256));
  // A shelf of 4 MB of texts: its blocks hold at most a block more than its texts.
  TextShelf big;
  const std::size_t bigBefore = HeapInUse();
  const std::string text(100, 't');
  for (int i = 0; i < 40000; ++i) ASSERT_TRUE(big.Put(text));
  EXPECT_LE(HeapInUse() - bigBefore, 40000 * text.size() + TextShelf::BlockBytes + 4096);
  EXPECT_EQ(big.At(100 * 39999, 100), text);
}

TEST(ListRows, EachRowPutInIsShownAsItWas) {
  const auto uploaders = std::make_shared<const AreaUploaders>(
      AreaUploaders{{"doom.zip", {"Doomguy", 1700000000}}, {"gone.zip", {"Ghost", 1}}});
  const auto folder = std::make_shared<const FilePlace>(FilePlace{"/srv/a", false, uploaders});
  std::vector<std::pair<AreaEntry, int>> entries;
  AreaEntry header;
  header.header = true;
  header.text = "-- Games \xcd --";
  entries.emplace_back(header, 4);
  AreaEntry doom;
  doom.text = "DOOM.ZIP";
  doom.description = {"Doom", "", "by id"};
  doom.Place(folder, "DOOM.ZIP");
  doom.size = 1234;
  doom.modified = 1700000000;
  doom.factsKnown = true;
  entries.emplace_back(doom, 4);
  AreaEntry quake;  // on disk in another case
  quake.text = "QUAKE.ZIP";
  quake.Place(folder, "quake.zip");
  entries.emplace_back(quake, 4);
  AreaEntry gone;  // not on disk, its uploader still known
  gone.text = "GONE.ZIP";
  gone.description = {"Lost"};
  gone.place = std::make_shared<const FilePlace>(FilePlace{{}, false, uploaders});
  entries.emplace_back(gone, 4);
  AreaEntry elsewhere;  // another area's file
  elsewhere.text = "X.TXT";
  elsewhere.SetPath("/srv/b/X.TXT");
  entries.emplace_back(elsewhere, 7);
  ListRows rows;
  for (const auto& [entry, area] : entries) rows.push_back(entry, area);
  ASSERT_EQ(rows.size(), entries.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const AreaEntry& put = entries[i].first;
    SCOPED_TRACE(put.text);
    const AreaEntry shown = rows.Entry(i);
    EXPECT_EQ(rows.Area(i), entries[i].second);
    EXPECT_EQ(shown.text, put.text);
    EXPECT_EQ(shown.header, put.header);
    EXPECT_EQ(shown.description, put.description);
    EXPECT_EQ(shown.Offline(), put.Offline());
    EXPECT_EQ(shown.Path(), put.Path());
    EXPECT_EQ(rows.Path(i), put.Path());
    EXPECT_EQ(shown.factsKnown, put.factsKnown);
    EXPECT_EQ(shown.size, put.size);
    const Uploader* uploader = shown.UploadedBy();
    const Uploader* expected = put.UploadedBy();
    EXPECT_EQ(uploader ? uploader->name : "", expected ? expected->name : "");
  }
  // An area's rows dropped, and the texts they had: the rows before stay as they were.
  const ListRows::Mark mark = rows.Here();
  AreaEntry more = doom;
  more.text = "MORE.ZIP";
  rows.push_back(more, 9);
  rows.CutTo(mark);
  ASSERT_EQ(rows.size(), entries.size());
  rows.push_back(gone, 9);
  EXPECT_EQ(rows.Text(entries.size()), "GONE.ZIP");
  EXPECT_EQ(rows.Area(entries.size()), 9);
  EXPECT_EQ(rows.Description(1), (std::vector<std::string>{"Doom", "", "by id"}));
}

TEST(ListRows, AFileGoneWhenItsFactsAreReadIsOffline) {
  TempDir dir;
  WriteBytes(dir.path + "/HERE.ZIP", "12345");
  for (const bool throughDates : {false, true}) {
    ListRows copy;
    copy.BeginArea({1, dir.path, nullptr, nullptr});
    copy.AddFile("HERE.ZIP", "HERE.ZIP");
    copy.AddFile("GONE.ZIP", "GONE.ZIP");
    copy.AddFile("here.zip", "HERE.ZIP");
    FactsReader dates;
    for (std::size_t i = 0; i < copy.size(); ++i)
      copy.KnowFacts(i, throughDates ? &dates : nullptr);
    EXPECT_FALSE(copy.Offline(0));
    EXPECT_EQ(copy.Size(0), 5u);
    EXPECT_TRUE(copy.Offline(1));
    EXPECT_EQ(copy.Path(1), "");
    EXPECT_FALSE(copy.Offline(2));
    EXPECT_EQ(copy.Path(2), dir.path + "/HERE.ZIP");
    EXPECT_EQ(copy.Text(2), "here.zip");
  }
}

}  // namespace
}  // namespace quibe::terminal
