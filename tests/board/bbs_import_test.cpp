// Boards imported from the BBSes' own file-area configurations: the samples in
// tests/board/samples (written from Synchronet's and ENiGMA's documented formats) and Mystic
// records laid out as its published source lays them.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/access_letters.h"
#include "board/board_import.h"
#include "board/mystic_import.h"
#include "tests/host/temp_dir.h"

namespace quibe::board {

namespace {

using namespace std::string_literals;

std::string Samples() { return std::string(QUIBE_SOURCE_ROOT) + "/tests/board/samples"; }

// A record as one line: level, required and forbidden flags, groups (or "all"), marks, name.
std::string Row(const AreaFields& a) {
  // Zero entries are unused slots and are skipped. A record with allGroups and a group number as
  // well would print as "all,3", so a stray number cannot hide behind "all".
  std::string groups = a.allGroups ? "all" : "";
  for (const std::uint8_t g : a.groups) {
    if (g != 0) groups += (groups.empty() ? "" : ",") + std::to_string(g);
  }
  // A CD area that asks for flag C, forbids K and lies in groups 1 and 2 prints as "0 C K 1,2 CD
  // CD Shovelware". An empty set of flags prints as "-". The name comes last because it may hold
  // blanks itself.
  return std::to_string(a.level) + " " + FlagLetters(a.requiredFlags) + " " +
         FlagLetters(a.forbiddenFlags) + " " + groups + (a.cdRom ? " CD" : "") +
         (a.markF ? " F" : "") + " " + a.name;
}
std::string Row(const GroupFields& g) {
  return std::to_string(g.level) + " " + FlagLetters(g.requiredFlags) + " " +
         FlagLetters(g.forbiddenFlags) + " " + g.name;
}

// The record's type picks the Row overload, so both overloads must stand above this template.
// Whole lists are compared at once: a missing, surplus or misplaced record fails the test as much
// as a wrong field does.
template <typename Record>
std::vector<std::string> Rows(const std::vector<Record>& records) {
  std::vector<std::string> rows;
  for (const Record& r : records) rows.push_back(Row(r));
  return rows;
}

// An area whose directory is not known has no library and so no entry here. Comparing the whole
// map therefore also checks which areas lack a directory.
std::map<int, std::string> Directories(const BoardRecords& records) {
  std::map<int, std::string> directories;
  for (const auto& [number, library] : records.libraries) directories[number] = library.files;
  return directories;
}

using Lines = std::vector<std::string>;

// What the import says last of an ENiGMA tree (root, the folder of its config folder) that
// has no file base.
std::string NoFileBase(const std::string& root) {
  // The path is built from the folder above config, not from the config folder, so callers pass
  // the root even where they import config/config.hjson.
  return "enigma: there is no file base at " + root +
         "/db/file.sqlite3: the areas' descriptions are their folders' FILES.BBS";
}

// The notes of a case, and the file base's last.
Lines WithNoFileBase(const char* note, const std::string& root) {
  Lines notes;
  // The note is made a std::string first, since comparing a const char* with "" would compare
  // addresses. An empty note adds no line, which leaves the file base's note alone in the list.
  if (!std::string(note).empty()) notes.push_back(note);
  notes.push_back(NoFileBase(root));
  return notes;
}

TEST(BbsImport, SynchronetLibrariesAndDirectories) {
  BoardImport board("synchronet");
  const std::string ctrl = Samples() + "/synchronet/ctrl";
  // The ctrl folder is given here, and file.ini is found in it; other tests name the file itself.
  // The default options are used, so the import also tries for the descriptions and ends with the
  // jsexec note below.
  ASSERT_EQ(ReadBbsConfiguration("synchronet", ctrl, board).status, ImportOutcome::Status::Done);
  // Level 65535 closes a group or area to all but the sysop. It is what a requirement becomes when
  // it has no equivalent here, so a failed translation never opens anything to more callers.
  EXPECT_EQ(Rows(board.Records().groups),
            (Lines{"0 - - Main File Library", "65535 - - Sysop Stuff"}));
  // Areas are numbered in the order they are read, and the group number is that of the library.
  // The directory of the undefined library Gone gets neither a row nor a number.
  EXPECT_EQ(Rows(board.Records().areas), (Lines{
                                             "0 - - 1 Uploads to be checked",
                                             "20 - - 1 DOS Games",
                                             "50 X - 1 Grown-ups Only",
                                             "10 - K 1 No Kids Allowed",
                                             "65535 - - 1 Age Checked",
                                             "65535 - - 1 Either Way",
                                             "65535 - - 1 Second Flag Set",
                                             "65535 - - 2 Private Files",
                                         }));
  // The internal code: the library's prefix and the directory's code, in lower case.
  EXPECT_EQ(board.Codes(), (AreaCodes{{1, "main_uploads"},
                                      {2, "main_games"},
                                      {3, "main_adult"},
                                      {4, "main_nokids"},
                                      {5, "main_age"},
                                      {6, "main_either"},
                                      {7, "main_settwo"},
                                      {8, "sys_private"}}));
  // No path: the code, under the data directory's dirs; an absolute path as it is; a relative
  // one under the library's parent path when it has one.
  const std::string data = Samples() + "/synchronet/data/dirs/";
  const std::map<int, std::string> directories = Directories(board.Records());
  // A number missing from the map makes at() throw, which gtest reports as a failure of this test.
  EXPECT_EQ(directories.at(1), data + "main_uploads");
  EXPECT_EQ(directories.at(2), "/srv/bbs/files/games");
  // This ends in adult while the code is main_adult, so taking the code where the path belongs
  // would show here.
  EXPECT_EQ(directories.at(3), data + "adult");
  EXPECT_EQ(directories.at(8), Samples() + "/synchronet/sysopfiles/private");
  // Notes come in the order of the work: the library, its directories, the orphan, and last the
  // descriptions. The exact list also proves that requirements which do translate, such as those
  // of the level 20 and flag X areas, leave no note. The library Sysop and its directory PRIVATE
  // are each noted, as each has a requirement of its own.
  EXPECT_EQ(board.Notes(),
            (Lines{"synchronet: library Sysop: the access requirement 'SYSOP' holds SYSOP, which "
                   "maps to nothing here: made sysop-only (level 65535)",
                   "synchronet: directory Main:AGE: the access requirement 'AGE 18' holds AGE, "
                   "which maps to nothing here: made sysop-only (level 65535)",
                   "synchronet: directory Main:EITHER: the access requirement 'LEVEL 10 OR FLAG "
                   "A' holds OR, which maps to nothing here: made sysop-only (level 65535)",
                   "synchronet: directory Main:SETTWO: the access requirement 'FLAG2 B' names "
                   "flag set 2, and only the first maps to the board's flags: made sysop-only "
                   "(level 65535)",
                   "synchronet: directory Sysop:PRIVATE: the access requirement 'SYSOP' holds "
                   "SYSOP, which maps to nothing here: made sysop-only (level 65535)",
                   "synchronet: directory Gone:ORPHAN: its library is not in file.ini: left out",
                   "synchronet: the file base's descriptions are not read: there is no jsexec to "
                   "run at " +
                       Samples() +
                       "/synchronet/exec/jsexec: the areas' descriptions are their folders' "
                       "FILES.BBS"}));
}

TEST(BbsImport, SynchronetDataDirectoryFromMainIni) {
  testing::TempDir dir;
  // Directory A has no path and no data_dir, so it falls back to main.ini: /var/sbbs/data, then
  // dirs, then its code a. B's own data_dir takes the place of the data directory and its dirs
  // together, so path b gives /var/b/b. The empty code_prefix keeps the codes down to a and b.
  testing::WriteBytes(dir.path + "/file.ini",
                      "[lib:L]\ncode_prefix=\n[dir:L:A]\n[dir:L:B]\ndata_dir=/var/b\npath=b\n");
  testing::WriteBytes(dir.path + "/main.ini", "[dir]\ndata = /var/sbbs/data\n");
  BoardImport board("synchronet");
  ImportOptions configurationOnly;
  // Without this the import would go on to the descriptions and could add a note about jsexec, and
  // the check for no notes at the end would fail.
  configurationOnly.descriptions = false;
  ASSERT_EQ(
      ReadBbsConfiguration("synchronet", dir.path + "/file.ini", board, configurationOnly).status,
      ImportOutcome::Status::Done);
  EXPECT_EQ(Directories(board.Records()),
            (std::map<int, std::string>{{1, "/var/sbbs/data/dirs/a"}, {2, "/var/b/b"}}));
  EXPECT_EQ(Rows(board.Records().areas), (Lines{"0 - - 1 A", "0 - - 1 B"}));  // names: codes
  EXPECT_TRUE(board.Notes().empty());
}

TEST(BbsImport, SynchronetFileIniIsReadAsSynchronetReadsIt) {
  // A byte-order mark and CRLF lines (a file.ini saved on Windows), a key given twice (the
  // first holds, as for Synchronet), a line without '=' passed over, a remark of ';'.
  testing::TempDir dir;
  // A byte-order mark left in place would stand before the first bracket and hide the library's
  // section. The escape \xBF ends at the bracket because that is no hexadecimal digit; a letter
  // from A to F there would be taken into it.
  testing::WriteBytes(dir.path + "/file.ini",
                      "\xEF\xBB\xBF[lib:L]\r\ncode_prefix=\r\n[dir:L:A]\r\ndescription=First\r\n"
                      "description=Second\r\njust words\r\n; description=Remark\r\npath=/f/a\r\n");
  BoardImport board("synchronet");
  ImportOptions configurationOnly;
  configurationOnly.descriptions = false;
  ASSERT_EQ(
      ReadBbsConfiguration("synchronet", dir.path + "/file.ini", board, configurationOnly).status,
      ImportOutcome::Status::Done);
  // A carriage return left at a line's end would show here as part of the name, and below as part
  // of the directory.
  EXPECT_EQ(Rows(board.Records().areas), (Lines{"0 - - 1 First"}));
  EXPECT_EQ(Directories(board.Records()), (std::map<int, std::string>{{1, "/f/a"}}));
  EXPECT_TRUE(board.Notes().empty());

  // A directory cut at a zero byte wherever it is opened would be another one.
  testing::WriteBytes(dir.path + "/file.ini", "[lib:L]\n[dir:L:A]\npath=/f/a\0/b\n"s);
  BoardImport refused("synchronet");
  const ImportOutcome outcome = ReadBbsConfiguration("synchronet", dir.path + "/file.ini", refused);
  EXPECT_EQ(outcome.status, ImportOutcome::Status::BadInput);
  // The path is the third line of the file, and the message has to point there.
  EXPECT_EQ(outcome.error,
            dir.path + "/file.ini:3: the line holds a zero byte: this is no text file");
}

TEST(BbsImport, SynchronetDownloadArsNarrowsWhoSeesTheDirectory) {
  // A directory's access is its library's and its own ars and download_ars at once (as
  // Synchronet's user_can_download checks them): quibe may send the files itself.
  struct Case {
    // These lines follow the [lib:L] header and must come before the [dir:L:A] header, or they
    // would belong to the directory.
    const char* library;    // the [lib:L] lines
    const char* directory;  // the [dir:L:A] lines
    const char* row;
    const char* note;  // "" none
  };
  // The highest level wins and the flags add up. In the second case level 10 from the library and
  // level 60 with flag D from the directory give "60 D"; in the third, flag X from the library
  // joins the directory's level 20. One requirement that cannot be translated outweighs the rest:
  // AGE 18 beside LEVEL 20 gives 65535, not 20.
  const Case cases[] = {
      {"ars=\ndownload_ars=\n", "ars=\ndownload_ars=\n", "0 - - 1 A", ""},
      {"ars=LEVEL 10\n", "download_ars=LEVEL 60 FLAG D\n", "60 D - 1 A", ""},
      {"download_ars=FLAG X\n", "ars=LEVEL 20\n", "20 X - 1 A", ""},
      {"", "ars=LEVEL 20\ndownload_ars=AGE 18\n", "65535 - - 1 A",
       "synchronet: directory L:A: the access requirement 'AGE 18' holds AGE, which maps to "
       "nothing here: made sysop-only (level 65535)"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteBytes(dir.path + "/file.ini", std::string("[lib:L]\ncode_prefix=\n") + c.library +
                                                    "[dir:L:A]\ndescription=A\n" + c.directory);
    BoardImport board("synchronet");
    ImportOptions configurationOnly;
    configurationOnly.descriptions = false;
    ASSERT_EQ(
        ReadBbsConfiguration("synchronet", dir.path + "/file.ini", board, configurationOnly).status,
        ImportOutcome::Status::Done)
        << c.directory;
    // The case's text goes with each check, since the same lines run for all cases and a bare
    // failure would not tell which one it was.
    EXPECT_EQ(Rows(board.Records().areas), (Lines{c.row})) << c.directory;
    // No note has to become an empty list; Lines{""} would expect one note without text.
    EXPECT_EQ(board.Notes(), std::string(c.note).empty() ? Lines{} : Lines{c.note}) << c.directory;
  }
}

TEST(BbsImport, SynchronetUploadArsOpensUploadsToWhoeverSeesTheDirectory) {
  // Synchronet's user_can_upload asks the library's upload_ars and the directory's.
  struct Case {
    const char* library;    // the [lib:L] lines
    const char* directory;  // the [dir:L:A] lines
    bool uploads;
    const char* note;  // "" none
  };
  // Uploads stay on only when uploading asks for no more than seeing the directory does. LEVEL 20
  // against LEVEL 20 passes, and LEVEL 90 against no requirement does not. In the sixth case the
  // library's 10 and the directory's 20 combine to 20, which is within the 50 needed to see it. A
  // requirement that cannot be translated counts as narrower, so it turns uploads off.
  const Case cases[] = {
      {"", "upload_ars=\n", true, ""},
      {"ars=LEVEL 20\n", "upload_ars=LEVEL 20\n", true, ""},
      {"", "ars=LEVEL 90\n", true, ""},  // only sysops see it, and they may upload
      {"", "upload_ars=LEVEL 90\n", false,
       "synchronet: directory L:A: its upload_ars 'LEVEL 90' lets fewer callers upload than see "
       "it: uploads = no"},
      {"upload_ars=FLAG U\n", "", false,
       "synchronet: directory L:A: its upload_ars 'FLAG U' lets fewer callers upload than see "
       "it: uploads = no"},
      {"upload_ars=LEVEL 10\n", "ars=LEVEL 50\nupload_ars=LEVEL 20\n", true, ""},
      {"", "upload_ars=AGE 18\n", false,
       "synchronet: directory L:A: its upload_ars 'AGE 18' maps to nothing here: uploads = no"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::WriteBytes(dir.path + "/file.ini", std::string("[lib:L]\ncode_prefix=\n") + c.library +
                                                    "[dir:L:A]\ndescription=A\n" + c.directory);
    BoardImport board("synchronet");
    ImportOptions configurationOnly;
    configurationOnly.descriptions = false;
    ASSERT_EQ(
        ReadBbsConfiguration("synchronet", dir.path + "/file.ini", board, configurationOnly).status,
        ImportOutcome::Status::Done)
        << c.directory;
    // The count is asserted first because at(1) below would throw if the area had no library.
    ASSERT_EQ(board.Records().libraries.count(1), 1u) << c.directory;
    EXPECT_EQ(board.Records().libraries.at(1).uploads, c.uploads) << c.library << c.directory;
    EXPECT_EQ(board.Notes(), std::string(c.note).empty() ? Lines{} : Lines{c.note})
        << c.library << c.directory;
  }
}

TEST(BbsImport, EnigmaAreasOfItsConfigurationAndItsIncludes) {
  BoardImport board("enigma");
  const std::string config = Samples() + "/enigma/config/config.hjson";
  // The configuration file is named here, yet the file base is looked for under the folder above
  // config, as the last note shows.
  ASSERT_EQ(ReadBbsConfiguration("enigma", config, board).status, ImportOutcome::Status::Done);
  // The areas all go into one group, number 1, which is why each row below has a 1. A
  // configuration that gives no board name gets "File Areas" instead, as the next test shows.
  EXPECT_EQ(Rows(board.Records().groups), (Lines{"0 - - Retro Haven BBS"}));
  // Level 100 is a translated sysop requirement, while 65535 marks one that could not be
  // translated. The two are kept apart so that a failed translation can be told from a real sysop
  // area.
  EXPECT_EQ(Rows(board.Records().areas), (Lines{
                                             "0 - - 1 Retro PC",
                                             "0 - - 1 Scene Files",
                                             "0 - - 1 Uploads",
                                             "100 - - 1 Sysop Only",
                                             "65535 - - 1 The Elite",
                                             "0 - - 1 Miscellaneous",
                                             "0 - - 1 Odd Tag",
                                         }));
  // Area 7 keeps its row but has no code, since the blank in "odd tag" would break a list of
  // codes.
  EXPECT_EQ(board.Codes(), (AreaCodes{{1, "retro_pc"},
                                      {2, "scene"},
                                      {3, "uploads"},
                                      {4, "sysop_only"},
                                      {5, "elite"},
                                      {6, "misc"}}));
  // Relative storage paths go under /enigma-bbs/file_base and absolute ones stay as they are. Area
  // 7 is missing because its storage tag is not defined; the area itself is still imported.
  EXPECT_EQ(Directories(board.Records()), (std::map<int, std::string>{
                                              {1, "/enigma-bbs/file_base/dos"},
                                              {2, "/path/to/scene"},
                                              {3, "/enigma-bbs/file_base/uploads"},
                                              {4, "/srv/sysop"},
                                              {5, "/enigma-bbs/file_base/pc/bbs"},
                                              {6, "/enigma-bbs/file_base/misc"},
                                          }));
  // Only the documentation's upload area lets its callers write.
  std::vector<int> uploads;
  // Collecting the numbers catches an area that wrongly takes uploads as well as one that wrongly
  // refuses them.
  for (const auto& [number, library] : board.Records().libraries) {
    if (library.uploads) uploads.push_back(number);
  }
  EXPECT_EQ(uploads, std::vector<int>{3});
  EXPECT_EQ(board.Notes(),
            (Lines{"enigma: area retro_pc: only its first storage tag (retro_pc_dos) is its "
                   "directory; the others are not listed",
                   "enigma: area scene: storage tag scene_files takes in subdirectories, and the "
                   "area's directory is only its top",
                   "enigma: area elite: the read ACS 'GM[l33t]|UP10' has no match in levels and "
                   "flags: made sysop-only (level 65535)",
                   "enigma: area misc: only its first storage tag (misc) is its directory; the "
                   "others are not listed",
                   "enigma: area odd tag: its storage tag nowhere is not in fileBase.storageTags",
                   "enigma: area odd tag: its code 'odd tag' cannot stand in a list of codes "
                   "(blanks, '=' or over 64 characters): none kept",
                   NoFileBase(Samples() + "/enigma")}));
}

TEST(BbsImport, EnigmaStoragePrefixDefaultsBesideTheConfigurationFolder) {
  testing::TempDir dir;
  // The config folder has to be real here: the default storage place is file_base beside it, so
  // dir/config/config.hjson with the tag path "here" gives dir/file_base/here.
  std::filesystem::create_directory(dir.path + "/config");
  // The temporary download area has no storage tags. It is dropped by its name before that
  // matters, so the notes hold no complaint about its storage.
  testing::WriteBytes(dir.path + "/config/config.hjson",
                      "fileBase: {\n storageTags: {\n  t: here\n }\n areas: {\n  a: {\n   name: "
                      "A\n   storageTags: [ \"t\" ]\n  }\n  system_temporary_download: {\n   name: "
                      "T\n  }\n }\n}\n");
  BoardImport board("enigma");
  ASSERT_EQ(ReadBbsConfiguration("enigma", dir.path + "/config/config.hjson", board).status,
            ImportOutcome::Status::Done);
  EXPECT_EQ(Rows(board.Records().groups), (Lines{"0 - - File Areas"}));
  EXPECT_EQ(Directories(board.Records()),
            (std::map<int, std::string>{{1, dir.path + "/file_base/here"}}));
  EXPECT_EQ(board.Notes(),
            (Lines{"enigma: area system_temporary_download: ENiGMA's own, callers never see it: "
                   "left out",
                   NoFileBase(dir.path)}));
}

TEST(BbsImport, EnigmaDownloadAcsNarrowsWhoSeesTheArea) {
  // Quibe lists an area and sends its files itself, so an area's download ACS counts as
  // much as its read ACS (the documentation's own example: download GM[l33t]|UP10).
  struct Case {
    const char* acs;
    const char* row;
    const char* note;  // "" none
  };
  // GM[users] asks nothing beyond being a caller and gives level 0, and GM[sysops] gives 100. In
  // the third case the read ACS is the stricter one and still holds although users may download. A
  // write ACS does not change who sees the area, so the last case stays at 0 and has no note.
  const Case cases[] = {
      {"download: GM[users]", "0 - - 1 A", ""},
      {"download: GM[sysops]", "100 - - 1 A", ""},
      {"read: GM[sysops]\n   download: GM[users]", "100 - - 1 A", ""},
      {"download: GM[l33t]|UP10", "65535 - - 1 A",
       "enigma: area a: the download ACS 'GM[l33t]|UP10' has no match in levels and flags: "
       "made sysop-only (level 65535)"},
      {"write: GM[users]", "0 - - 1 A", ""},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path + "/config");
    // Each ACS needs a line of its own: a Hjson string without quotes runs to the end of its line,
    // and a closing brace on the same line would become part of it.
    testing::WriteBytes(
        dir.path + "/config/config.hjson",
        std::string("fileBase: {\n storageTags: {\n  t: /srv/t\n }\n areas: {\n"
                    "  a: {\n   name: A\n   storageTags: [ \"t\" ]\n   acs: {\n   ") +
            c.acs + "\n   }\n  }\n }\n}\n");
    BoardImport board("enigma");
    ASSERT_EQ(ReadBbsConfiguration("enigma", dir.path + "/config/config.hjson", board).status,
              ImportOutcome::Status::Done)
        << c.acs;
    EXPECT_EQ(Rows(board.Records().areas), (Lines{c.row})) << c.acs;
    EXPECT_EQ(board.Notes(), WithNoFileBase(c.note, dir.path)) << c.acs;
  }
}

// Pascal strings and little-endian numbers at their places in a record.
void Put(std::string& record, std::size_t at, std::string_view text) {
  // The first byte is the length and the characters follow from at + 1. The text must fit its
  // field, or it would run over the next one. Replacing as many characters as are written keeps
  // the record's size, on which the reader's place in the file depends.
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

std::string MysticGroup(std::string_view name, std::string_view acs, bool hidden) {
  // Zero bytes make unset strings empty, so a group given no ACS asks for nothing.
  std::string record(mystic_layout::GroupRecordSize, '\0');
  Put(record, mystic_layout::GroupNameAt, name);
  Put(record, mystic_layout::GroupAcsAt, acs);
  record[mystic_layout::GroupHiddenAt] = hidden ? 1 : 0;
  return record;
}

std::string MysticBase(std::string_view name, std::string_view acs, std::string_view path,
                       std::uint32_t flags) {
  std::string record(mystic_layout::BaseRecordSize, 'x');  // the other fields: anything
  // The 'x' bytes behind a short string are a trap for a reader that ignores the length byte:
  // "Games" would come out with a tail of x.
  Put(record, mystic_layout::BaseNameAt, name);
  Put(record, mystic_layout::BaseListAcsAt, acs);
  Put(record, mystic_layout::BasePathAt, path);
  for (std::size_t i = 0; i < 4; ++i) {
    // The lowest byte goes first whatever the host's byte order: flags of 0x0102 are written as 02
    // 01 00 00.
    record[mystic_layout::BaseFlagsAt + i] = static_cast<char>((flags >> (8 * i)) & 0xFF);
  }
  return record;
}

TEST(BbsImport, MysticGroupsAndBasesFromTheirRecords) {
  testing::TempDir dir;
  // The name is in capitals here and fbases.dat below in small letters, so the files must be found
  // in either spelling.
  testing::WriteBytes(dir.path + "/GROUPS_F.DAT",
                      MysticGroup("General", "", false) + MysticGroup("Members", "s20", false) +
                          MysticGroup("Hidden", "", true) + MysticGroup("Odd", "z1", false));
  std::string damaged = MysticBase("Damaged", "", "/m/d/", 0);
  // A char may be signed, and then 200 is stored as a negative number; the reader has to take the
  // length as an unsigned byte before it cuts it.
  damaged[mystic_layout::BaseNameAt] = static_cast<char>(200);  // longer than the field
  // z names a group, s a level and f a flag, with ! before a forbidden one. So "z1s10" becomes
  // group 1 at level 10, and "(z1|z2)fC!fK" becomes groups 1 and 2 with C required and K
  // forbidden. Alternatives between groups fit a list of groups; "s255|fZ" has no such form and is
  // closed. The four bytes of "tail" are too few for a record.
  testing::WriteBytes(
      dir.path + "/fbases.dat",
      MysticBase("Uploads", "", "/mystic/files/uploads/", 0) +
          MysticBase("Games", "z1s10", "/mystic/files/games", mystic_layout::BaseFreeFiles) +
          MysticBase("CD Shovelware", "(z1|z2)fC!fK", "/cdrom/", mystic_layout::BaseSlowMedia) +
          MysticBase("Secret", "s255|fZ", "/m/s", 0) + damaged + "tail");
  BoardImport board("mystic");
  ASSERT_EQ(ReadBbsConfiguration("mystic", dir.path, board).status, ImportOutcome::Status::Done);
  EXPECT_EQ(Rows(board.Records().groups),
            (Lines{"0 - - General", "20 - - Members", "65535 - - Hidden", "65535 - - Odd"}));
  std::vector<std::string> areas = Rows(board.Records().areas);
  // The size is asserted because the lines below index up to areas[4].
  ASSERT_EQ(areas.size(), 5u);
  EXPECT_EQ(areas[0], "0 - - all Uploads");
  EXPECT_EQ(areas[1], "10 - - 1 F Games");
  EXPECT_EQ(areas[2], "0 C K 1,2 CD CD Shovelware");
  EXPECT_EQ(areas[3], "65535 - - all Secret");
  // A length past the field is cut to the field's 40 characters.
  EXPECT_EQ(board.Records().areas[4].name, "Damaged" + std::string(33, 'x'));
  // The codes are the base's numbers as text, unlike the named codes of the other two systems.
  EXPECT_EQ(board.Codes(), (AreaCodes{{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}}));
  // A slash at the end of a path is dropped, so "/mystic/files/uploads/" and "/mystic/files/games"
  // come out in the same form.
  EXPECT_EQ(Directories(board.Records()), (std::map<int, std::string>{
                                              {1, "/mystic/files/uploads"},
                                              {2, "/mystic/files/games"},
                                              {3, "/cdrom"},
                                              {4, "/m/s"},
                                              {5, "/m/d"},
                                          }));
  // The bytes left over are noted while the file is split into records, and thus before any ACS is
  // looked at. The overlong name is cut without a note.
  EXPECT_EQ(board.Notes(),
            (Lines{"mystic: fbases.dat: 4 bytes after the last whole record are left out",
                   "mystic: file group 3: it is hidden from Mystic's group list: made sysop-only "
                   "(level 65535)",
                   "mystic: file group 4: its ACS names a file group, which a group cannot "
                   "require: made sysop-only (level 65535)",
                   "mystic: file base 4: the ACS 's255|fZ' has alternatives ('|') other than "
                   "file groups: made sysop-only (level 65535)"}));
}

TEST(BbsImport, WhatCannotBeReadIsRefused) {
  testing::TempDir dir;
  testing::WriteBytes(dir.path + "/config.hjson", "fileBase: {\n  areas: [\n");
  testing::WriteBytes(dir.path + "/empty.hjson", "general: {\n boardName: x\n}\n");
  testing::WriteBytes(dir.path + "/file.ini", "[lib:Main\n");
  // Sources that read well but hold no file area: Synchronet's main.ini given for file.ini,
  // a library whose one directory belongs to another, Mystic's files without records.
  const std::string ctrl = dir.path + "/ctrl";
  std::filesystem::create_directory(ctrl);
  testing::WriteBytes(ctrl + "/main.ini", "[dir]\ndata = ../data/\n");
  testing::WriteBytes(ctrl + "/file.ini", "[lib:Main]\ndescription = Main\n[dir:Gone:X]\n");
  const std::string mystic = dir.path + "/mystic";
  std::filesystem::create_directory(mystic);
  // An empty file is readable and simply has no records. That must give BadInput, whereas a file
  // that is not there gives CannotRead.
  testing::WriteBytes(mystic + "/groups_f.dat", "");
  testing::WriteBytes(mystic + "/fbases.dat", "");
  // The paths are known only at run time, so source and error are std::string and the table is
  // built inside the test.
  const struct {
    const char* kind;
    std::string source;
    ImportOutcome::Status status;
    std::string error;
  } cases[] = {
      {"wildcat", dir.path, ImportOutcome::Status::BadInput,
       "import knows synchronet, enigma and mystic, not 'wildcat'"},
      {"enigma", dir.path + "/config.hjson", ImportOutcome::Status::BadInput,
       dir.path + "/config.hjson:3: an array has no closing ']'"},
      {"enigma", dir.path + "/empty.hjson", ImportOutcome::Status::BadInput,
       dir.path + "/empty.hjson: there is no fileBase.areas"},
      {"synchronet", dir.path, ImportOutcome::Status::BadInput,
       dir.path + "/file.ini:1: the section name has no closing ']'"},
      {"mystic", dir.path, ImportOutcome::Status::CannotRead,
       dir.path + "/groups_f.dat: cannot open: No such file or directory"},
      {"enigma", dir.path + "/none.hjson", ImportOutcome::Status::CannotRead,
       dir.path + "/none.hjson: cannot open: No such file or directory"},
      {"synchronet", ctrl + "/main.ini", ImportOutcome::Status::BadInput,
       ctrl + "/main.ini: no file area found to import"},
      {"synchronet", ctrl, ImportOutcome::Status::BadInput,
       ctrl + ": no file area found to import"},
      {"mystic", mystic, ImportOutcome::Status::BadInput,
       mystic + ": no file area found to import"},
  };
  for (const auto& c : cases) {
    // The unknown kind wildcat is passed here too; the refusal is expected from the read below,
    // not from this constructor.
    BoardImport board(c.kind);
    const ImportOutcome outcome = ReadBbsConfiguration(c.kind, c.source, board);
    EXPECT_EQ(outcome.status, c.status) << c.kind;
    EXPECT_EQ(outcome.error, c.error) << c.kind;
    // A refused source must not leave areas behind, even when the error turns up after part of it
    // has been read.
    EXPECT_TRUE(board.Records().areas.empty());
  }
}

}  // namespace

}  // namespace quibe::board
