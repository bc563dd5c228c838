// The host file of the areas' files on disk: from the description, into the board's
// directory, and back out of it as a description and as a table.
#include "board/area_library.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_files.h"
#include "board/catalog_dump.h"
#include "board/description_parser.h"
#include "board/description_writer.h"
#include "board/record_codec.h"
#include "tests/host/temp_dir.h"

namespace quibe::board {
namespace {

using namespace std::string_literals;

using quibe::testing::FileExists;
using quibe::testing::ReadBytes;
using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// Area 2 has no files key and so must get no library entry. Area 3 covers a key in another case, a
// relative path with a blank in it, and uploads left at its default of no.
constexpr const char* Description =
    "[area 1]\nname = Uploads\nfiles = /srv/bbs/uploads\nuploads = yes\n\n"
    "[area 2]\nname = No files here\n\n"
    "[area 3]\nname = Games\nFiles = files/games dir\nlisting = GAMES.LST\n";

TEST(AreaLibrary, DescriptionKeysBecomeTheHostFileAndComeBack) {
  BoardRecords records;
  std::string error;
  ASSERT_TRUE(ParseDescription(Description, "board.ini", records, error)) << error;
  // The libraries are keyed by area number, not by position: with areas 1 and 3 set up there are
  // two entries, and the index 3 below is valid.
  ASSERT_EQ(records.libraries.size(), 2u);
  EXPECT_EQ(records.libraries[1].files, "/srv/bbs/uploads");
  EXPECT_TRUE(records.libraries[1].uploads);
  EXPECT_EQ(records.libraries[3].files, "files/games dir");
  EXPECT_EQ(records.libraries[3].listing, "GAMES.LST");
  EXPECT_FALSE(records.libraries[3].uploads);

  TempDir dir;
  ASSERT_TRUE(WriteBoardFiles(dir.path, records, error)) << error;
  // The board files keep every byte they had without the new keys.
  BoardRecords plain;
  // The same three areas without files, listing or uploads. If one of those keys leaked into the
  // area records, FILECFG.PRO would differ from the bytes built from these.
  ASSERT_TRUE(ParseDescription(
      "[area 1]\nname = Uploads\n[area 2]\nname = No files here\n[area 3]\nname = Games\n", "plain",
      plain, error));
  EXPECT_EQ(ReadBytes(dir.path + "/FILECFG.PRO"), AreaFileBytes(plain.areas));

  LoadedBoard loaded;
  ASSERT_TRUE(ReadBoardFiles(dir.path, loaded, error)) << error;
  // ReadBoardFiles also succeeds when only the host file is bad, so its result alone does not show
  // that the libraries were read; the empty libraryError does.
  EXPECT_EQ(loaded.libraryError, "");
  ASSERT_EQ(loaded.records.libraries.size(), 2u);
  EXPECT_EQ(loaded.records.libraries.at(3).files, "files/games dir");
  EXPECT_EQ(loaded.records.libraries.at(3).listing, "GAMES.LST");
  EXPECT_TRUE(loaded.records.libraries.at(1).uploads);

  // dump --source gives a description that builds the same three files again.
  BoardRecords again;
  const std::string source = DescribeBoard(loaded);
  ASSERT_TRUE(ParseDescription(source, "dump", again, error)) << error << "\n" << source;
  // Comparing bytes with the file on disk, rather than single fields, also catches a value or a
  // section lost on the way through the description.
  EXPECT_EQ(LibraryFileBytes(again.libraries), ReadBytes(dir.path + "/" + LibraryFileName));
  EXPECT_EQ(AreaFileBytes(again.areas), AreaFileBytes(records.areas));

  const std::string tables = DumpTables(loaded);
  EXPECT_NE(tables.find("QUIBELIB.INI: 2 areas with files"), std::string::npos) << tables;
  // The column widths are part of the expected text, so a change to the table's layout has to be
  // made here too.
  EXPECT_NE(tables.find(" 3       no  files/games dir   GAMES.LST"), std::string::npos) << tables;
}

TEST(AreaLibrary, ABoardWithoutFilesHasNoHostFileAndLosesAnOldOne) {
  TempDir dir;
  BoardRecords records;
  std::string error;
  ASSERT_TRUE(ParseDescription(Description, "board.ini", records, error));
  ASSERT_TRUE(WriteBoardFiles(dir.path, records, error));
  ASSERT_TRUE(FileExists(dir.path + "/QUIBELIB.INI"));
  // With no libraries left, the second write has to delete the file of the first. Otherwise the
  // old directories would come back at the next load.
  records.libraries.clear();
  ASSERT_TRUE(WriteBoardFiles(dir.path, records, error)) << error;
  EXPECT_FALSE(FileExists(dir.path + "/QUIBELIB.INI"));
}

TEST(AreaLibrary, BadKeysNameTheLine) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"[area 1]\nname = A\nlisting = X.BBS\n",
       "board.ini:1: listing and uploads need files, the area's directory"},
      {"[area 1]\nname = A\nfiles = d\nuploads = often\n",
       "board.ini:4: uploads: 'often' is neither yes nor no"},
      {"[area 1]\nname = A\nfiles =\n", "board.ini:3: files: a path is needed"},
      {"[area 1]\nname = A\nfiles = a\x01"
       "b\n",
       "board.ini:3: files: a path cannot hold control characters"},
      {"[area 1]\nfiles = d\n",
       "board.ini:1: a section without a name is an empty slot and takes no other keys"},
      {"[group 1]\nname = G\nfiles = d\n", "board.ini:3: unknown key 'files' for a group"},
  };
  for (const auto& c : cases) {
    BoardRecords records;
    std::string error;
    EXPECT_FALSE(ParseDescription(c.text, "board.ini", records, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(AreaLibrary, AHostFileThatCannotBeReadIsLeftOutAndSaidSo) {
  TempDir dir;
  BoardRecords records;
  std::string error;
  ASSERT_TRUE(ParseDescription("[area 1]\nname = A\n", "board.ini", records, error));
  ASSERT_TRUE(WriteBoardFiles(dir.path, records, error));
  WriteBytes(dir.path + "/quibelib.ini", "[area 1]\nfiles = x\ncolour = red\n");
  LoadedBoard loaded;
  ASSERT_TRUE(ReadBoardFiles(dir.path, loaded, error)) << error;
  EXPECT_TRUE(loaded.records.libraries.empty());
  EXPECT_EQ(loaded.libraryError, dir.path + "/quibelib.ini:3: unknown key 'colour'");
  // The error goes into the description as a remark, so the reader of a dump learns that the
  // libraries are absent from it.
  EXPECT_NE(DescribeBoard(loaded).find("; " + loaded.libraryError + ": left out"),
            std::string::npos);

  AreaLibraries libraries;
  EXPECT_TRUE(
      ParseLibraryFile("; nothing\r\n\r\n[AREA 7]\r\nfiles = d\r\n[area 8]\r\n", libraries, error));
  ASSERT_EQ(libraries.size(), 1u);  // a section without files sets nothing up
  EXPECT_EQ(libraries.at(7).files, "d");
  // In turn: a key before any section, area number 0, a section that is not an area, and a line
  // without an equals sign.
  for (const char* bad : {"files = d\n", "[area 0]\n", "[group 1]\n", "[area 1]\nfiles\n"}) {
    EXPECT_FALSE(ParseLibraryFile(bad, libraries, error)) << bad;
  }
}

TEST(AreaLibrary, TheHostFileIsReadAsEveryIniFileIs) {
  AreaLibraries libraries;
  std::string error;
  // A repeated section adds to the first; a repeated key's last value holds.
  ASSERT_TRUE(ParseLibraryFile(
      "\xEF\xBB\xBF[area 3]\nfiles = a\n[area 4]\nfiles = c\n[ Area 3 ]\nlisting = L\nfiles = b\n",
      libraries, error))
      << error;
  // The byte order mark is skipped, and "[ Area 3 ]" joins "[area 3]" despite its case and blanks.
  // So files goes from a to b, while listing is added to the same entry.
  ASSERT_EQ(libraries.size(), 2u);
  EXPECT_EQ(libraries.at(3).files, "b");
  EXPECT_EQ(libraries.at(3).listing, "L");
  EXPECT_EQ(libraries.at(4).files, "c");
  // A directory cut at a zero byte wherever it is opened would be another one.
  EXPECT_FALSE(ParseLibraryFile("[area 1]\nfiles = a\0/b\n"s, libraries, error));
  // The s suffix on the literal keeps the zero byte and what follows it; a plain literal would end
  // at "files = a" and parse. The message starts with the line number alone, as the parser is
  // given text and no path.
  EXPECT_EQ(error, "2: the line holds a zero byte: this is no text file");
  EXPECT_FALSE(
      ParseLibraryFile("[area 1]\n" + std::string(100000, 'k') + " = 1\n", libraries, error));
  // The key of 100,000 characters is quoted by its first 60 and three dots, which keeps the
  // message short whatever the file holds.
  EXPECT_EQ(error, "2: unknown key '" + std::string(60, 'k') + "...'");
}

}  // namespace
}  // namespace quibe::board
