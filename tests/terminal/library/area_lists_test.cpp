// A list of many areas, and the new-files scan over them, read on several threads: the same
// rows in the same order, the same notes of each area and the same listings kept open as
// when the areas were read one after the other.
#include "terminal/library/area_lists.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/library/area_reader.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/listed_board.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// What became of each area, as the log would say it.
std::string Said(std::size_t index, const AreaListed& listed, const ListedArea& area) {
  const std::string number = std::to_string(index);
  if (!area.setUp) return number + " not set up";
  if (!listed.read) return number + " cannot be read: " + listed.error;
  return number + " " + std::to_string(listed.files) + " files, " + std::to_string(listed.offline) +
         " offline" + (listed.shown ? ", shown" : "");
}

// The rows as the screens show them: area, name, file or offline, facts, description.
std::vector<std::string> Shapes(ListRows& rows) {
  std::vector<std::string> shapes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string text = std::to_string(rows.Area(i)) + (rows.Header(i) ? " header " : " ") +
                       std::string(rows.Text(i)) + " ";
    text += rows.Offline(i) ? "offline" : rows.Path(i);
    if (rows.FactsKnown(i)) {
      text += " " + std::to_string(rows.Size(i)) + "@" + std::to_string(rows.Modified(i));
    }
    for (const std::string& line : rows.Description(i)) text += "|" + line;
    shapes.push_back(text);
  }
  return shapes;
}

// The areas read one after the other into one list, as a list of many did before it had
// threads: each area's rows added as read, cut again when none is new, the first sixteen
// areas kept keeping their listings.
void OneAfterTheOther(const std::vector<ListedArea>& areas, FileFacts facts,
                      std::optional<std::int64_t> newSince, ListRows& rows,
                      std::vector<std::string>& said) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    AreaListed listed;
    if (areas[i].setUp) {
      const ListRows::Mark before = rows.Here();
      const bool readBack = kept < MostKeptListings;
      listed.read = AddAreaRows(areas[i].directory, areas[i].listing, areas[i].number, readBack,
                                rows, listed.error, facts);
      if (listed.read) {
        for (std::size_t r = before.rows; r < rows.size(); ++r) {
          if (rows.Header(r)) continue;
          ++listed.files;
          listed.offline += rows.Offline(r);
        }
        listed.shown = !newSince;
        for (std::size_t r = before.rows; !listed.shown && r < rows.size(); ++r) {
          listed.shown = IsNew(rows, r, *newSince);
        }
        if (!listed.shown) rows.CutTo(before);
        if (listed.shown && readBack) ++kept;
      }
    }
    said.push_back(Said(i, listed, areas[i]));
  }
}

// Every listing written over in place with other bytes as long: the rows that read their
// descriptions back from a listing kept open show none any more, those that copied keep them.
void RewriteListings(const std::vector<ListedArea>& areas) {
  for (const ListedArea& area : areas) {
    const int fd = open(area.listing.c_str(), O_WRONLY);
    if (fd < 0) continue;
    struct stat status = {};
    fstat(fd, &status);
    const std::string other(static_cast<std::size_t>(status.st_size), 'Z');
    EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    close(fd);
  }
}

// Areas of every kind, by a seed: new files listed, unlisted, or dated the cut-off itself,
// files a second too old, offline files, headers, lines of several rows and of UTF-8,
// folders that are not there or are no folder, areas not set up.
std::vector<BoardArea> MixedBoard(std::size_t count, unsigned seed) {
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const unsigned kind = (seed >> 16) % 9;
    BoardArea area = PlainArea(i, 1 + static_cast<int>((seed >> 8) % 6));
    switch (kind) {
      case 0:  // a new file among old ones
        area.disk.front().modified = CutOff + 3600;
        break;
      case 1:  // dated the cut-off itself: new
        area.disk.back().modified = CutOff;
        break;
      case 2:  // a second before it, and an offline file: nothing new
        area.disk.back().modified = CutOff - 1;
        area.listing += "GONE" + std::to_string(i) + ".ZIP  Lost file\r\n";
        break;
      case 3:
        area.folder = BoardArea::Folder::Missing;
        break;
      case 4:  // a new file the listing lacks, after a header and converted lines
        area.listing = "-- New uploads --\r\n" + area.listing + "U.ZIP  Caf\xc3\xa9 \x01\r\n";
        area.disk.push_back({"unlisted" + std::to_string(i) + ".txt", CutOff + 7200});
        break;
      case 5:
        area.folder = BoardArea::Folder::NotSetUp;
        break;
      case 6:  // a new file of several lines, and an offline one
        area.listing +=
            "NEWEST.ZIP  First line\r\n   | second line\r\n   | third\r\n"
            "OFF" +
            std::to_string(i) + ".ZIP  Not on disk\r\n";
        area.disk.push_back({"NEWEST.ZIP", CutOff + 60});
        break;
      case 7:
        area.folder = BoardArea::Folder::PlainFile;
        break;
      default:  // old files alone, one the listing lacks
        area.disk.push_back({"old" + std::to_string(i) + ".txt"});
        break;
    }
    board.push_back(area);
  }
  return board;
}

TEST(AreaLists, RowsNotesAndListingsAreThoseOfTheAreasReadOneAfterTheOther) {
  const struct Case {
    const char* what;
    std::vector<BoardArea> board;
    bool newOnly;
    FileFacts facts;
    std::size_t leastShown;  // the case shows what it should
  } cases[] = {
      {"new files in the first area and the last of 1,000",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 1000; ++i)
           board.push_back(i == 0 || i == 999 ? PlainArea(i, 3, {1}) : PlainArea(i, 2));
         return board;
       }(),
       true, FileFacts::WithNames, 2},
      {"no file new in 300 areas",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 300; ++i) board.push_back(PlainArea(i, 3));
         return board;
       }(),
       true, FileFacts::WithNames, 0},
      {"new files in every one of 60 areas: past the sixteen kept",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 60; ++i) board.push_back(PlainArea(i, 4, {0, 3}));
         return board;
       }(),
       true, FileFacts::WithNames, 60},
      {"every kind of area among 400, new files only", MixedBoard(400, 7), true,
       FileFacts::WithNames, 100},
      {"the same board listed whole", MixedBoard(400, 7), false, FileFacts::WhenShown, 200},
      {"the same board listed whole by date", MixedBoard(400, 7), false, FileFacts::WithNames, 200},
      {"another board, new files only", MixedBoard(250, 23), true, FileFacts::WithNames, 50},
      {"one area", {PlainArea(0, 5, {2})}, true, FileFacts::WithNames, 1},
      {"no area", {}, true, FileFacts::WithNames, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir root;
    const std::vector<ListedArea> areas = WriteBoard(root.path, c.board);
    const std::optional<std::int64_t> newSince =
        c.newOnly ? std::optional<std::int64_t>(CutOff) : std::nullopt;
    ListRows expectedRows;
    std::vector<std::string> expectedSaid;
    OneAfterTheOther(areas, c.facts, newSince, expectedRows, expectedSaid);
    std::size_t shown = 0;
    for (const std::string& said : expectedSaid) shown += said.ends_with(", shown");
    EXPECT_GE(shown, c.leastShown);
    const std::vector<std::string> expected = Shapes(expectedRows);

    std::vector<ListRows> lists(5);
    const unsigned threads[] = {1, 2, 3, 8, 64};
    for (std::size_t t = 0; t < lists.size(); ++t) {
      SCOPED_TRACE(threads[t]);
      std::vector<std::string> said;
      ListAreas(
          areas, c.facts, newSince, lists[t],
          [&](std::size_t index, const AreaListed& listed) {
            EXPECT_EQ(index, said.size());
            said.push_back(Said(index, listed, areas[index]));
          },
          threads[t]);
      EXPECT_EQ(said, expectedSaid);
      EXPECT_EQ(Shapes(lists[t]), expected);
    }
    // The same listings kept open: the same descriptions gone once they are written over.
    RewriteListings(areas);
    const std::vector<std::string> rewritten = Shapes(expectedRows);
    if (shown > MostKeptListings) {
      EXPECT_NE(rewritten, expected);
    }
    for (std::size_t t = 0; t < lists.size(); ++t) {
      SCOPED_TRACE(threads[t]);
      EXPECT_EQ(Shapes(lists[t]), rewritten);
    }
  }
}

}  // namespace
}  // namespace quibe::terminal
