// An area read row by row: the rows are the join's whatever order the directory gives its
// files in, whether they come from a real directory or a list of files, and a list's rows read
// in windows of the listing are those of the whole.
#include "terminal/library/area_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/library/disk_name_block.h"
#include "terminal/library/disk_names.h"
#include "terminal/library/file_match.h"
#include "terminal/library/list_rows.h"
#include "terminal/library/listing_file.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/area_entries.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// A row as a list shows it: the name, the file it is (its name on disk) or offline, and its
// description lines.
std::string Shape(const AreaEntry& entry) {
  // The "H " prefix marks a header, so a header and a file row with the same text never compare
  // equal. A header returns here, before its path or description is asked for.
  if (entry.header) return "H " + entry.text;
  std::string text = entry.text + " ";
  // Only the part after the last slash is kept, so "/area/DOOM.ZIP" gives "DOOM.ZIP" and the same
  // expected rows serve the made-up "/area" and a temporary directory. A path with no slash would
  // be kept whole, since npos + 1 is 0.
  text += entry.Offline() ? "offline" : entry.Path().substr(entry.Path().rfind('/') + 1);
  for (const std::string_view line : entry.description) text += "|" + std::string(line);
  return text;
}

// One table for four tests. Cases that a test adds to its own copy leave rows empty, because that
// test works out what to expect from a whole read of the same listing.
const struct JoinCase {
  const char* what;
  std::string listing;
  std::vector<std::string> disk;
  std::vector<std::string> rows;
} JoinCases[] = {
    {"listed, unlisted (in name order) and missing files",
     "-- Games --\r\nDOOM.ZIP  Doom\r\nGONE.ZIP  Lost\r\n",
     {"zeta.txt", "DOOM.ZIP", "alpha.txt"},
     {"H -- Games --", "DOOM.ZIP DOOM.ZIP|Doom", "GONE.ZIP offline|Lost", "alpha.txt alpha.txt",
      "zeta.txt zeta.txt"}},
    {"a name that differs in case only",
     "quake.zip Quake\n",
     {"QUAKE.ZIP"},
     {"quake.zip QUAKE.ZIP|Quake"}},
    {"names alike but for case: the exact one, else the first in name order",
     "ALPHA.ZIP a\nAlpha.Zip b\nalpha.zip c\nBETA.ZIP d\n",
     {"alpha.zip", "Beta.zip", "ALPHA.ZIP", "beta.ZIP", "Alpha.zip"},
     {"ALPHA.ZIP ALPHA.ZIP|a", "Alpha.Zip ALPHA.ZIP|b", "alpha.zip alpha.zip|c",
      "BETA.ZIP Beta.zip|d", "Alpha.zip Alpha.zip", "beta.ZIP beta.ZIP"}},
    {"continuation lines, and one file listed twice",
     "A.ZIP first\n   | more\n   + and more\nB.ZIP second\nA.ZIP again\n  again more\n",
     {"B.ZIP", "A.ZIP"},
     {"A.ZIP A.ZIP|first|more|and more", "B.ZIP B.ZIP|second", "A.ZIP A.ZIP|again|again more"}},
    {"no listing lines at all", "", {"B", "a", "C"}, {"B B", "C C", "a a"}},
    {"nothing on disk", "X.ZIP x\n-- end --\n", {}, {"X.ZIP offline|x", "H -- end --"}},
};

std::vector<std::string> Shapes(const std::vector<AreaEntry>& entries) {
  std::vector<std::string> shapes;
  for (const AreaEntry& entry : entries) shapes.push_back(Shape(entry));
  return shapes;
}

// Joins the listing with the disk's files in memory, once for each order of the names. The five
// names of the case with names alike but for case make 120 orders, all of which must give the same
// rows.
TEST(AreaReader, RowsAreTheJoinsInEveryOrderOfTheDisk) {
  for (const JoinCase& c : JoinCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> order = c.disk;
    // next_permutation goes on from the order it is given up to the last one, so only a sorted
    // start visits every order.
    std::sort(order.begin(), order.end());
    // The body runs before the first permutation is asked for, so the case with nothing on disk is
    // still checked once.
    do {
      std::vector<DiskFile> disk;
      for (const std::string& name : order) disk.push_back({name});
      EXPECT_EQ(Shapes(JoinListing(ReadListing(c.listing), disk, "/area")), c.rows);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// FILES.BBS lies in the directory it describes and no expected row names it, so the reader must
// leave its own listing out of the unlisted files.
TEST(AreaReader, ARealAreaReadRowByRowGivesTheSameRows) {
  for (const JoinCase& c : JoinCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The names that differ only in case must become separate files, so this needs a file system
    // that tells case apart.
    for (const std::string& name : c.disk) WriteBytes(dir.path + "/" + name, name);
    WriteBytes(dir.path + "/FILES.BBS", c.listing);
    AreaReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
    // Asked before the first row is read, since callers reserve room by it. It is an upper bound
    // and need not be the exact count.
    const std::size_t most = reader.MostRows();
    std::vector<AreaEntry> rows;
    for (AreaEntry entry; reader.Next(entry);) rows.push_back(entry);
    EXPECT_EQ(Shapes(rows), c.rows);
    EXPECT_GE(most, rows.size());
    EXPECT_FALSE(reader.Next(rows.front())) << "nothing after the last row";
    for (const AreaEntry& entry : rows) {
      if (!entry.Offline() && !entry.header) {
        // rfind with position 0 can match only at the start, so this checks that the path begins
        // with the directory.
        EXPECT_EQ(entry.Path().rfind(dir.path + "/", 0), 0u) << entry.Path();
      }
    }
    // The same through the sink and the whole list.
    std::vector<AreaEntry> loaded;
    ASSERT_TRUE(LoadAreaFiles(dir.path, dir.path + "/FILES.BBS", loaded, error));
    EXPECT_EQ(Shapes(loaded), c.rows);
  }
  // A directory that cannot be opened makes Open return false, and the error must name that
  // directory.
  AreaReader none;
  std::string error;
  EXPECT_FALSE(none.Open("/nowhere/at/all", "", error));
  EXPECT_NE(error.find("/nowhere/at/all"), std::string::npos);
}

// A listing is read to its first LongestListingFile bytes: a line that ends there is listed,
// one past it is not read, and its file shows as one the listing lacks.
TEST(AreaReader, AListingIsReadToItsLongestAndNoFurther) {
  TempDir dir;
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) WriteBytes(dir.path + "/" + name, name);
  const std::string inside = "C.ZIP inside\n";
  std::string listing = "A.ZIP first\n";
  // Pads with empty lines, which make no rows, so that the last byte of the "C.ZIP inside" line is
  // byte LongestListingFile. The B.ZIP line then starts on the first byte past the limit.
  listing.resize(LongestListingFile - inside.size(), '\n');
  listing += inside + "B.ZIP past the end\n";
  WriteBytes(dir.path + "/FILES.BBS", listing);
  AreaReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error)) << error;
  std::vector<AreaEntry> rows;
  for (AreaEntry entry; reader.Next(entry);) rows.push_back(entry);
  // B.ZIP comes after C.ZIP and has no description: its line was not read, so it is added as an
  // unlisted file after the listed ones.
  EXPECT_EQ(Shapes(rows),
            (std::vector<std::string>{"A.ZIP A.ZIP|first", "C.ZIP C.ZIP|inside", "B.ZIP B.ZIP"}));
}

// Both sides use SearchFinds, so this does not test the matching itself. It tests that NextFound
// hands the finder the same names and lines as a whole read, and drops or adds no row.
TEST(AreaReader, ASearchFindsTheRowsOfTheWholeReadThatItsWordFinds) {
  std::vector<JoinCase> cases(std::begin(JoinCases), std::end(JoinCases));
  // The literals are split before an "e" because a hex escape takes in every hex digit that
  // follows it.
  cases.push_back({"UTF-8, code page 437 and control bytes in descriptions",
                   "GR.TXT Gr\xc3\xbc\xc3\x9f"
                   "e\n  | caf\xc3\xa9\nCP.TXT Gr\x81\xe1"
                   "e\n"
                   "TAB.TXT a\tword\x01s\nNOTE.TXT\n",
                   {"GR.TXT", "CP.TXT", "TAB.TXT", "NOTE.TXT", "extra.txt"},
                   {}});
  // The typed bytes are code page 437: "\x81\xe1" is the pair of letters that GR.TXT holds as
  // UTF-8 and CP.TXT holds as these very bytes.
  const struct {
    const char* typed;
    bool byName;
  } searches[] = {
      {"zip", false},     {"a", false},      {"more", false},    {"\x81\xe1", false},
      {"caf\x82", false}, {"a word", false}, {"words", false},   {"*", true},
      {"*.txt", true},    {"A?PHA*", true},  {"nothing", false},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& name : c.disk) WriteBytes(dir.path + "/" + name, name);
    WriteBytes(dir.path + "/FILES.BBS", c.listing);
    for (const auto& search : searches) {
      SCOPED_TRACE(search.typed);
      // The rows read whole, then matched as the screens show them.
      std::vector<AreaEntry> whole;
      std::string error;
      ASSERT_TRUE(LoadAreaFiles(dir.path, dir.path + "/FILES.BBS", whole, error));
      std::vector<AreaEntry> expected;
      for (const AreaEntry& entry : whole) {
        const std::vector<std::string_view> lines(entry.description.begin(),
                                                  entry.description.end());
        // Headers are never results. Without this test, "a" would expect the row "-- Games --".
        if (!entry.header && SearchFinds(entry.text, lines, search.typed, search.byName)) {
          expected.push_back(entry);
        }
      }
      AreaReader reader;
      ASSERT_TRUE(reader.Open(dir.path, dir.path + "/FILES.BBS", error));
      std::vector<AreaEntry> found;
      const AreaReader::Finds finds = [&](std::string_view name,
                                          const std::vector<std::string_view>& description) {
        return SearchFinds(name, description, search.typed, search.byName);
      };
      for (AreaEntry entry; reader.NextFound(entry, finds);) found.push_back(entry);
      EXPECT_EQ(Shapes(found), Shapes(expected));
    }
  }
}

// The rows of a list of the area read into ListRows, as the screens are given them; with
// readBack, their descriptions are read again from the listing.
std::vector<AreaEntry> ListedRows(const std::string& directory, bool readBack) {
  ListRows rows;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(AddAreaRows(directory, directory + "/FILES.BBS", 3, readBack, rows, error)) << error;
  std::vector<AreaEntry> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows.Area(i), 3);
    entries.push_back(rows.Entry(i));
  }
  return entries;
}

// A listing of many entries of every kind, some lines past the longest, control bytes, UTF-8
// and code page 437, empty lines and blanks between continuation lines: entries that straddle
// the reader's windows in every way.
std::string RandomListing(unsigned seed, std::size_t bytes) {
  std::srand(seed);
  // Gives 0 to n - 1, so n must not be 0.
  const auto Pick = [](std::size_t n) { return static_cast<std::size_t>(std::rand()) % n; };
  const char* const texts[] = {"plain words",
                               "Gr\xc3\xbc\xc3\x9f"
                               "e",
                               "Gr\x81\xe1",
                               "a\tb\x01c",
                               "",
                               "   ",
                               "| piped",
                               "+ plus",
                               "trailing   ",
                               "\x7f\x02"};
  std::string listing;
  // Whole lines are added until the size is reached, so the listing is at least bytes long, may
  // run past it by part of a line, and ends with a line break.
  while (listing.size() < bytes) {
    switch (Pick(8)) {
      case 0:
        listing += "-- header " + std::to_string(Pick(100)) + " --";
        break;
      case 1:
      case 2:
        // Starts with 1 to 14 blanks, so the same text turns up at many depths of indent.
        listing += std::string(1 + Pick(14), ' ') + texts[Pick(std::size(texts))];
        break;
      case 3:
        // With the line break added below, this makes one to three empty lines in a row.
        listing += std::string(Pick(3), '\n');
        break;
      case 4:
        // 900 to 1299 x's after a name, 910 to 1310 bytes before the line break.
        listing += "LONG" + std::to_string(Pick(50)) + ".ZIP " + std::string(900 + Pick(400), 'x');
        break;
      case 5:
        listing += "\t" + std::string(texts[Pick(std::size(texts))]);
        break;
      default:
        // With no blanks picked, the text runs straight on from the name, as in "F12.ZIPplain
        // words".
        listing += "F" + std::to_string(Pick(300)) + ".ZIP" + std::string(Pick(4), ' ') +
                   texts[Pick(std::size(texts))];
    }
    listing += Pick(2) ? "\r\n" : "\n";
  }
  return listing;
}

TEST(AreaReader, AListsRowsAreThoseOfTheWholeReadAndTheirDescriptionsReadBackTheSame) {
  std::vector<JoinCase> cases(std::begin(JoinCases), std::end(JoinCases));
  // LATE.TXT follows a 0x1A byte, the DOS end-of-file mark. The file is on disk, so it has a row
  // either way, and its description shows whether the line was read.
  cases.push_back({"UTF-8, code page 437 and control bytes in descriptions",
                   "GR.TXT Gr\xc3\xbc\xc3\x9f"
                   "e\n  | caf\xc3\xa9\n\n\n   +  \nCP.TXT Gr\x81\xe1"
                   "e\n"
                   "TAB.TXT a\tword\x01s\nNOTE.TXT\n\x1aLATE.TXT after the end\n",
                   {"GR.TXT", "CP.TXT", "TAB.TXT", "NOTE.TXT", "LATE.TXT"},
                   {}});
  // Each of these listings is at least two and a half windows long, so it cannot be read in one.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    // Several windows of entries, some of many lines.
    cases.push_back({"random",
                     RandomListing(seed, 5 * ListingFile::WindowBytes / 2),
                     {"F1.ZIP", "f2.zip", "F3.ZIP", "LONG1.ZIP", "extra.txt"},
                     {}});
  }
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& name : c.disk) WriteBytes(dir.path + "/" + name, name);
    WriteBytes(dir.path + "/FILES.BBS", c.listing);
    std::vector<DiskFile> disk;
    for (const std::string& name : c.disk) disk.push_back({name});
    const std::vector<std::string> whole =
        Shapes(JoinListing(ReadListing(c.listing), disk, dir.path));
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(whole.empty());
    std::vector<AreaEntry> loaded;
    std::string error;
    ASSERT_TRUE(LoadAreaFiles(dir.path, dir.path + "/FILES.BBS", loaded, error));
    EXPECT_EQ(Shapes(loaded), whole);
    EXPECT_EQ(Shapes(ListedRows(dir.path, true)), whole);
    EXPECT_EQ(Shapes(ListedRows(dir.path, false)), whole);
  }
}

// A listing read in windows of any size gives the entries of the whole, and each file's
// description reads back from where its entry lay as it was read.
TEST(ListingFile, ReadInWindowsOfAnySizeGivesTheEntriesOfTheWholeListing) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string listing = RandomListing(seed, 6000) + (seed == 4 ? "\x1a-- after --\n" : "");
    TempDir dir;
    const std::string path = dir.path + "/FILES.BBS";
    WriteBytes(path, listing);
    const std::vector<ListingEntry> whole = ReadListing(listing);
    // A window of 1 byte is shorter than any entry, and one of 5000 is still less than the
    // listing's 6000 or more, so no size takes it in whole.
    for (const std::size_t window : {1, 2, 3, 5, 17, 64, 300, 1024, 5000}) {
      SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(window));
      ListingFile file(path, window);
      std::size_t count = 0;
      // The count goes up in the loop's own step, so the continue for headers still counts them.
      for (ListingLines lines; file.NextLines(lines); ++count) {
        // Stops at an entry too many, before whole is read past its end.
        ASSERT_LT(count, whole.size());
        const ListingEntry& expected = whole[count];
        ASSERT_EQ(lines.kind, expected.kind);
        std::vector<std::string> shown;
        // NextLines gives the lines as they stand in the listing, while ReadListing's descriptions
        // are already in shown form, so they are converted before comparing.
        for (const std::string_view line : lines.description) shown.push_back(ShownText(line));
        ASSERT_EQ(shown, expected.description);
        if (lines.kind == ListingEntry::Kind::Header) continue;
        ASSERT_EQ(lines.text, expected.text);
        std::vector<std::string> back;
        // Done in the middle of the walk, so ReadBack must leave the place where NextLines goes on
        // untouched. The check is taken over the entry's bytes as first read.
        ASSERT_TRUE(file.ReadBack(lines.begin, lines.end, lines.text, shown.size(),
                                  ListingFile::Check(file.Bytes(lines)), back));
        EXPECT_EQ(back, expected.description);
      }
      // Catches a read that ends too early, which the test inside the loop cannot see.
      EXPECT_EQ(count, whole.size());
    }
  }
}

// The file a listed name means, looked for the long way: the exact name, else of the names
// alike but for case the first in name order.
std::string Meant(const std::vector<DiskFile>& disk, const std::string& name) {
  std::string found;
  for (const DiskFile& file : disk) {
    // An exact name wins at once, even when one alike was found before it.
    if (file.name == name) return file.name;
    const bool alike =
        std::equal(file.name.begin(), file.name.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    // Byte order puts capitals first: asked for "Alpha.Zip" among "alpha.zip", "Alpha.zip" and
    // "ALPHA.ZIP", this ends with "ALPHA.ZIP".
    if (alike && (found.empty() || file.name < found)) found = file.name;
  }
  return found;
}

TEST(DiskNames, FindTheFileEachNameMeans) {
  // Many names alike but for case, and many that share a hash slot's neighbourhood.
  std::vector<DiskFile> disk;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "f" + std::to_string(i) + ".zip";
    if (i % 7 == 0) name[0] = 'F';
    disk.push_back({name});
    if (i % 11 == 0) disk.push_back({"F" + name.substr(1, name.size() - 4) + ".ZIP"});
  }
  std::srand(7);
  // Shuffles the names, since what Find gives must not depend on the order of the disk.
  for (std::size_t i = disk.size(); i > 1; --i) {
    std::swap(disk[i - 1], disk[static_cast<std::size_t>(std::rand()) % i]);
  }
  const DiskNameBlock block(disk);
  const DiskNames names(block);
  // Numbers from 3000 up are not on disk, so the last 300 must find nothing.
  for (int i = 0; i < 3300; ++i) {
    // For 8 the disk has "f8.zip": the first form is exact and the other two match but for case.
    // For 7 it has "F7.zip", which none of the three matches exactly.
    for (std::string asked : {"f" + std::to_string(i) + ".zip", "F" + std::to_string(i) + ".ZIP",
                              "f" + std::to_string(i) + ".Zip"}) {
      const auto found = names.Find(asked);
      const std::string meant = Meant(disk, asked);
      // Find gives an index in the order of the disk list. Nothing found becomes an empty string,
      // as in Meant.
      EXPECT_EQ(found ? disk[*found].name : std::string(), meant) << asked;
    }
  }
  // With no names at all, a search must still end and find nothing.
  EXPECT_FALSE(DiskNames({}).Find("anything"));
}

TEST(DiskNameBlock, KeepsEachNameAndTheFactsReadWithIt) {
  // The facts include a size past 32 bits and a time before 1970, so neither may be narrowed or
  // taken as unsigned.
  const std::vector<DiskFile> files = {
      {"README.TXT", 0, 0, false},
      {"a.zip", 1234, 1700000000, true},
      {std::string(200, 'n') + ".ZIP", 0, 0, false},
      {"b", 0, 0, true},         // read: empty, dated 1970
      {"C.ZIP", 77, 88, false},  // not read: what it says is not taken
      {"d.lzh", 1ull << 40, -5, true},
  };
  const DiskNameBlock block(files);
  ASSERT_EQ(block.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(block.Name(i), files[i].name);
    // No file has 99 as its size or time, so a KnownFacts that returns true without setting them
    // is caught, even for "b", whose facts are both 0.
    std::uint64_t size = 99;
    std::int64_t modified = 99;
    EXPECT_EQ(block.KnownFacts(i, size, modified), files[i].factsKnown) << files[i].name;
    if (files[i].factsKnown) {
      EXPECT_EQ(size, files[i].size);
      EXPECT_EQ(modified, files[i].modified);
    }
  }
  DiskNameBlock cleared(files);
  cleared.Clear();
  EXPECT_EQ(cleared.size(), 0u);
  EXPECT_EQ(DiskNameBlock(std::vector<DiskFile>()).size(), 0u);
}

}  // namespace
}  // namespace quibe::terminal
