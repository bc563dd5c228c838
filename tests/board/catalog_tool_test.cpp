// Runs the built quibe-catalog program as a sysop would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::testing {
namespace {

// What one run left behind. The two strings hold each stream's full bytes, so tests can compare
// them exactly, trailing newlines included.
struct ToolRun {
  // The program's exit code, or -1 when the shell did not exit normally, so a crash of that kind
  // cannot pass for one of the expected codes 0, 1 and 2.
  int status;
  std::string out;
  std::string err;
};

class CatalogToolTest : public ::testing::Test {
 protected:
  // Runs the program with the arguments (each quoted for the shell) in the temp directory.
  ToolRun Catalog(const std::vector<std::string>& arguments) {
    // The cd comes first so that relative arguments such as "board.ini" and "sys" resolve in the
    // temp directory. For the same reason QUIBE_CATALOG_PROGRAM has to be an absolute path. It is
    // a string literal joined to its neighbours at compile time.
    std::string command = "cd '" + dir.path + "' && '" QUIBE_CATALOG_PROGRAM "'";
    // The single quotes keep blanks inside an argument and let an empty one through as '', which
    // the --jsexec "" case needs. An argument that itself holds a single quote would end the
    // quoting early, so tests must not pass one.
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + dir.path + "/.out' 2>'" + dir.path + "/.err'";
    // std::system waits for the shell to end and returns a wait status, not an exit code. On Linux
    // an exit code of 2 arrives as 512, which is why the result goes through WIFEXITED and
    // WEXITSTATUS.
    const int raw = std::system(command.c_str());
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.path + "/.out"),
                ReadBytes(dir.path + "/.err")};
    // Both streams have been read by now. The capture files lie in the temp directory itself, so
    // leaving them would add two names to Listing(dir.path), which UsageAndFileErrors expects to
    // show nothing but "folder".
    std::filesystem::remove(dir.path + "/.out");
    std::filesystem::remove(dir.path + "/.err");
    return run;
  }

  // Returns the bare names of files and folders alike. directory_iterator promises no order, so
  // they are sorted by byte value for comparison with a fixed list. Capitals therefore come before
  // small letters: "FileCfg.Pro" stands before "fgroups.pb".
  std::vector<std::string> Listing(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // googletest builds a new fixture object for each test, so each test starts with its own
  // directory and no test sees another's boards.
  TempDir dir;
};

// The gaps are deliberate. Group 2 and areas 1, 3 and 5 have no section and must become empty
// slots, and the bare [area 6] at the end stretches the area table to six records. The groups of
// area 2 are out of order to show that their order is kept.
constexpr const char* Board =
    "[group 1]\n"
    "name = Programming\n"
    "level = 10\n"
    "required = AB\n"
    "\n"
    "[group 3]\n"
    "name = Games\n"
    "forbidden = Z6\n"
    "\n"
    "[area 2]\n"
    "name = Uploads\n"
    "medium = CDR\n"
    "markF = yes\n"
    "groups = 3 1\n"
    "\n"
    "[area 4]\n"
    "name = Everything\n"
    "markN = yes\n"
    "allGroups = yes\n"
    "\n"
    "[area 6]\n";

TEST_F(CatalogToolTest, BuildThenDumpShowsTheTables) {
  WriteBytes(dir.path + "/board.ini", Board);
  const ToolRun build = Catalog({"build", "board.ini", "sys"});
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_EQ(build.out + build.err, "");
  // Only the two tables appear, because no area in Board has a files or code key. The tests
  // further down add such keys and expect QUIBELIB.INI or AREACODE.TXT as well.
  EXPECT_EQ(Listing(dir.path + "/sys"), (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO"}));
  // Three groups at 100 bytes each. The empty slot of group 2 takes a full record, since a
  // record's number is its position in the file.
  EXPECT_EQ(ReadBytes(dir.path + "/sys/FGROUPS.PB").size(), 300u);
  EXPECT_EQ(ReadBytes(dir.path + "/sys/FILECFG.PRO").size(), 6u * 266u);

  const ToolRun dump = Catalog({"dump", "sys"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The whole text is compared, column widths included. Keys left out of the description show
  // their defaults here: level 0, "-" for no flags, and HDD as the medium of area 4, which names
  // none.
  EXPECT_EQ(dump.out,
            "FGROUPS.PB: 3 records\n"
            "No  Level  Required  Forbidden  Name\n"
            " 1     10  AB        -          Programming\n"
            " 2  (empty slot)\n"
            " 3      0  -         Z6         Games\n"
            "\n"
            "FILECFG.PRO: 6 records\n"
            "No  Level  Required  Forbidden  F  N  Medium  Groups  All  Name\n"
            " 1  (empty slot)\n"
            " 2      0  -         -          F  -  CDR     3,1     -    Uploads\n"
            " 3  (empty slot)\n"
            " 4      0  -         -          -  N  HDD     -       all  Everything\n"
            " 5  (empty slot)\n"
            " 6  (empty slot)\n");
}

// Round trip: description to tables, tables back to a description with --source, and that
// description to tables again. The two descriptions may differ in layout, so the tables are
// compared and not the texts.
TEST_F(CatalogToolTest, DumpAsDescriptionBuildsTheSameBytes) {
  WriteBytes(dir.path + "/board.ini", Board);
  ASSERT_EQ(Catalog({"build", "board.ini", "first"}).status, 0);
  const ToolRun source = Catalog({"dump", "--source", "first"});
  ASSERT_EQ(source.status, 0) << source.err;
  WriteBytes(dir.path + "/again.ini", source.out);
  ASSERT_EQ(Catalog({"build", "again.ini", "second"}).status, 0);
  for (const char* file : {"/FGROUPS.PB", "/FILECFG.PRO"}) {
    SCOPED_TRACE(file);
    const std::string first = ReadBytes(dir.path + "/first" + file);
    // Two empty strings would compare equal, so this keeps the comparison below from passing when
    // nothing was read.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadBytes(dir.path + "/second" + file), first);
  }
}

TEST_F(CatalogToolTest, AreasWithFilesGetTheHostFileAndComeBackThroughDump) {
  // The new section follows the bare [area 6], so it also shows that an empty slot may stand
  // between named areas. Its three extra keys have no column in the FILECFG.PRO listing and go to
  // QUIBELIB.INI.
  WriteBytes(dir.path + "/board.ini", std::string(Board) +
                                          "\n[area 7]\nname = Library\nfiles = /srv/files/library\n"
                                          "listing = LIST.BBS\nuploads = yes\n");
  ASSERT_EQ(Catalog({"build", "board.ini", "first"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/first"),
            (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO", "QUIBELIB.INI"}));
  const ToolRun source = Catalog({"dump", "--source", "first"});
  ASSERT_EQ(source.status, 0) << source.err;
  // Searching for the three lines as one string also fixes their order and that nothing stands
  // between them.
  EXPECT_NE(source.out.find("files = /srv/files/library\nlisting = LIST.BBS\nuploads = yes\n"),
            std::string::npos)
      << source.out;
  WriteBytes(dir.path + "/again.ini", source.out);
  ASSERT_EQ(Catalog({"build", "again.ini", "second"}).status, 0);
  for (const char* file : {"/FGROUPS.PB", "/FILECFG.PRO", "/QUIBELIB.INI"}) {
    SCOPED_TRACE(file);
    const std::string first = ReadBytes(dir.path + "/first" + file);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadBytes(dir.path + "/second" + file), first);
  }
  const ToolRun dump = Catalog({"dump", "first"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The heading counts only areas that have files, hence "1 area" although the board has seven,
  // and the row carries the area's own number, 7.
  EXPECT_NE(dump.out.find("QUIBELIB.INI: 1 area with files\n"
                          "No  Uploads  Files               Listing\n"
                          " 7      yes  /srv/files/library  LIST.BBS\n"),
            std::string::npos)
      << dump.out;
}

TEST_F(CatalogToolTest, AreaCodesGoToTheirFileAndComeBackThroughDump) {
  WriteBytes(dir.path + "/board.ini",
             std::string(Board) + "\n[area 7]\nname = Games\ncode = main_games\n");
  ASSERT_EQ(Catalog({"build", "board.ini", "first"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/first"),
            (std::vector<std::string>{"AREACODE.TXT", "FGROUPS.PB", "FILECFG.PRO"}));
  // The newline in front pins the match to the start of a line, so "17=main_games" would not do.
  // It also means that the entry is not the first line of the file.
  EXPECT_NE(ReadBytes(dir.path + "/first/AREACODE.TXT").find("\n7=main_games\n"),
            std::string::npos);
  const ToolRun source = Catalog({"dump", "--source", "first"});
  ASSERT_EQ(source.status, 0) << source.err;
  EXPECT_NE(source.out.find("allGroups = no\ncode = main_games\n"), std::string::npos)
      << source.out;
  const ToolRun dump = Catalog({"dump", "first"});
  EXPECT_NE(dump.out.find("AREACODE.TXT: 1 area code\nNo  Code\n 7  main_games\n"),
            std::string::npos)
      << dump.out;
  // Built again from a description without codes, the board keeps no stale codes.
  WriteBytes(dir.path + "/plain.ini", Board);
  // The output folder is the one that still holds AREACODE.TXT, so the build has to delete that
  // file and not merely refrain from writing it.
  ASSERT_EQ(Catalog({"build", "plain.ini", "first"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/first"), (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO"}));
  // A code no list of codes could carry is refused with its line.
  WriteBytes(dir.path + "/bad.ini", "[area 1]\nname = A\ncode = two words\n");
  const ToolRun bad = Catalog({"build", "bad.ini", "bad"});
  // Status 2 stands for a description that was read but is faulty. A description that cannot be
  // read gives 1, as UsageAndFileErrors shows.
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "bad.ini:3: code: 'two words' is no code: 1 to 64 printable characters, no blank "
            "and no '='\n");
}

// The same round trip as for the hand-written boards, but starting from the Synchronet sample.
// This covers whatever names, flags and codes the importer produces, and all four files must come
// out byte for byte the same.
TEST_F(CatalogToolTest, AnImportedBoardComesBackWholeThroughItsDescription) {
  const std::string samples = std::string(QUIBE_SOURCE_ROOT) + "/tests/board/samples";
  ASSERT_EQ(Catalog({"import", "synchronet", samples + "/synchronet/ctrl", "first"}).status, 0);
  const ToolRun source = Catalog({"dump", "--source", "first"});
  ASSERT_EQ(source.status, 0) << source.err;
  WriteBytes(dir.path + "/again.ini", source.out);
  const ToolRun again = Catalog({"build", "again.ini", "second"});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* file : {"/FGROUPS.PB", "/FILECFG.PRO", "/QUIBELIB.INI", "/AREACODE.TXT"}) {
    SCOPED_TRACE(file);
    const std::string first = ReadBytes(dir.path + "/first" + file);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadBytes(dir.path + "/second" + file), first);
  }
}

TEST_F(CatalogToolTest, DumpFindsTheFilesWhateverTheirCase) {
  WriteBytes(dir.path + "/board.ini", "[group 1]\nname = Only\n");
  ASSERT_EQ(Catalog({"build", "board.ini", "sys"}).status, 0);
  // The two files get different patterns of case, one all small and one mixed, so a lookup that
  // merely tried an all-small spelling after the exact one would miss the second.
  std::filesystem::rename(dir.path + "/sys/FGROUPS.PB", dir.path + "/sys/fgroups.pb");
  std::filesystem::rename(dir.path + "/sys/FILECFG.PRO", dir.path + "/sys/FileCfg.Pro");
  const ToolRun dump = Catalog({"dump", "sys"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The heading shows the name as it stands in the directory, which tells which file was opened.
  // The several-cases test below relies on this too.
  EXPECT_NE(dump.out.find("fgroups.pb: 1 record\n"), std::string::npos) << dump.out;
  // A board without areas still gets its FILECFG.PRO, with no records in it.
  EXPECT_NE(dump.out.find("FileCfg.Pro: 0 records\n"), std::string::npos) << dump.out;

  // A build writes over the files under their own names.
  ASSERT_EQ(Catalog({"build", "board.ini", "sys"}).status, 0);
  // Exactly two names may remain. A build that wrote FGROUPS.PB beside fgroups.pb would leave two
  // tables, and the exact name would then hide the other.
  EXPECT_EQ(Listing(dir.path + "/sys"), (std::vector<std::string>{"FileCfg.Pro", "fgroups.pb"}));
}

// Of names that differ only in case, the tool opens the one the program opens: the exact
// name, else the first in byte order, in whatever order the directory lists them.
TEST_F(CatalogToolTest, OfNamesInSeveralCasesDumpTakesTheOneTheProgramTakes) {
  WriteBytes(dir.path + "/one.ini", "[group 1]\nname = One\n");
  WriteBytes(dir.path + "/two.ini", "[group 1]\nname = One\n[group 2]\nname = Two\n");
  ASSERT_EQ(Catalog({"build", "one.ini", "one"}).status, 0);
  ASSERT_EQ(Catalog({"build", "two.ini", "two"}).status, 0);
  // The two tables differ in their number of groups, so the record count in the dump tells whose
  // bytes were read, whatever name the heading shows.
  const std::string one = ReadBytes(dir.path + "/one/FGROUPS.PB");
  const std::string two = ReadBytes(dir.path + "/two/FGROUPS.PB");
  // Every spelling of fgroups.pb but the exact one: "FGROUPS.Pb" comes first in byte order
  // and alone holds two groups.
  std::vector<std::string> names = {""};
  // Grows the list by one character per round, each start once with the small letter and once with
  // the capital, while the dot has a single form. Nine letters give 2^9 = 512 spellings, from
  // "fgroups.pb" to "FGROUPS.PB".
  for (const char c : std::string("fgroups.pb")) {
    std::vector<std::string> longer;
    for (const std::string& start : names) {
      longer.push_back(start + c);
      // Shifts a small ASCII letter to its capital: 'g' - 'a' + 'A' is 'G'. The dot must be kept
      // out, since the shift would turn it into another byte.
      if (c != '.') longer.push_back(start + static_cast<char>(c - 'a' + 'A'));
    }
    names = std::move(longer);
  }
  // Leaves 511 names. The exact name must be absent at first, because it would win over the others
  // and the byte order would go untested.
  std::erase(names, "FGROUPS.PB");
  // A directory may list its entries in the order they were made. Making them in both orders keeps
  // a lookup that simply takes the first or last match from passing by luck.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "made in reverse" : "made in order");
    const std::string sys = dir.path + (reversed ? "/sys2" : "/sys1");
    std::filesystem::create_directory(sys);
    // Copied so that the area table is there too and the dump can succeed with status 0. Only the
    // group file's name is under test.
    std::filesystem::copy_file(dir.path + "/one/FILECFG.PRO", sys + "/FILECFG.PRO");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = reversed ? names[names.size() - 1 - i] : names[i];
      // Only the spelling that should be chosen holds two groups, so picking any of the other 510
      // would show "1 record" as well as another name.
      WriteBytes(sys + "/" + name, name == "FGROUPS.Pb" ? two : one);
    }
    const ToolRun dump = Catalog({"dump", sys});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("FGROUPS.Pb: 2 records\n"), std::string::npos) << dump.out;

    // With the exact name there, it is taken.
    WriteBytes(sys + "/FGROUPS.PB", one);
    const ToolRun exact = Catalog({"dump", sys});
    ASSERT_EQ(exact.status, 0) << exact.err;
    EXPECT_NE(exact.out.find("FGROUPS.PB: 1 record\n"), std::string::npos) << exact.out;
  }
}

// A faulty description must leave the target as it was, whether the folder exists already or not.
// Each case is therefore built twice, once into "sys" and once into "fresh".
TEST_F(CatalogToolTest, BadInputWritesNothing) {
  struct Case {
    std::string text;
    // The complete stderr, compared for equality. It starts with the description's name as given
    // on the command line and the line of the fault, and it shows that the tool stops at one
    // message.
    std::string error;
  };
  const Case cases[] = {
      {"[group 1]\nname = A\ncolour = red\n", "board.ini:3: unknown key 'colour' for a group\n"},
      {"[area 1]\nname = A\nlevel = high\n", "board.ini:3: level: 'high' is not a number\n"},
      {"[area 1]\nname = A\nlevel = 70000\n",
       "board.ini:3: level: 70000 is out of range (0 to 65535)\n"},
      {"[group 1]\nname = " + std::string(80, 'x') + "\n",
       "board.ini:2: name: too long (80 bytes; the name of a group holds at most 79)\n"},
      {"[area 40000]\nname = A\n",
       "board.ini:1: record number 40000 is out of range (record numbers are 16-bit signed: 1 "
       "to 32767)\n"},
      {"[area 1]\nname = A\n[group 1]\nname = B\n[area 1]\n",
       "board.ini:5: duplicate section [area 1] (first at line 1)\n"},
  };
  std::filesystem::create_directory(dir.path + "/sys");
  // "old" is no valid table. It only serves as a mark that any write to the file would replace.
  WriteBytes(dir.path + "/sys/FGROUPS.PB", "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(dir.path + "/board.ini", c.text);
    const ToolRun build = Catalog({"build", "board.ini", "sys"});
    EXPECT_EQ(build.status, 2);
    EXPECT_EQ(build.err, c.error);
    EXPECT_EQ(build.out, "");
    // This also catches a FILECFG.PRO or a temporary file left behind by a build that began
    // writing before it had checked the whole description.
    EXPECT_EQ(Listing(dir.path + "/sys"), std::vector<std::string>{"FGROUPS.PB"});
    EXPECT_EQ(ReadBytes(dir.path + "/sys/FGROUPS.PB"), "old");
    const ToolRun fresh = Catalog({"build", "board.ini", "fresh"});
    EXPECT_EQ(fresh.status, 2);
    // The folder itself must not appear either, so the description has to be checked before the
    // output folder is made.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/fresh"));
  }
}

TEST_F(CatalogToolTest, UsageAndFileErrors) {
  struct Case {
    std::vector<std::string> arguments;
    // The cases show 2 for a wrong command line or faulty contents, and 1 for a file or folder
    // that is missing or cannot be read.
    int status;
  };
  // The --wait cases separate syntax from files: "soon", "-1" and 3601 are refused with 2, while a
  // repeated --wait 5 is accepted, so that run goes on to the missing source and ends with 1.
  // --jsexec is refused for enigma even when its program is named.
  const Case cases[] = {
      {{}, 2},
      {{"list", "sys"}, 2},
      {{"dump"}, 2},
      {{"dump", "--source"}, 2},
      {{"dump", "a", "b"}, 2},
      {{"build", "board.ini"}, 2},
      {{"build", "a", "b", "c"}, 2},
      {{"dump", "missing"}, 1},
      {{"build", "missing.ini", "sys"}, 1},
      {{"build", "folder", "sys"}, 1},  // a directory as the description
      {{"dump", "folder"}, 1},          // its FGROUPS.PB is a directory
      {{"import", "synchronet", "x"}, 2},
      {{"import", "--jsexec"}, 2},
      {{"import", "--jsexec", "", "synchronet", "x", "sys"}, 2},
      {{"import", "--jsexec", "/bin/true", "enigma", "x", "sys"}, 2},
      {{"import", "--wait", "soon", "enigma", "x", "sys"}, 2},
      {{"import", "--wait", "3601", "enigma", "x", "sys"}, 2},
      {{"import", "--wait", "-1", "enigma", "x", "sys"}, 2},
      {{"import", "--wait", "5", "--jsexec"}, 2},
      {{"import", "--wait", "5", "--wait", "5", "mystic", "missing", "sys"}, 1},
      {{"import", "wildcat", "x", "sys"}, 2},
      {{"import", "mystic", "missing", "sys"}, 1},
      {{"import", "enigma", "folder/FILECFG.PRO", "sys"}, 2},  // empty: no fileBase.areas
  };
  // Makes "folder" and, inside it, a directory with the name of the group table, so the dump finds
  // the name but cannot read it as a file.
  std::filesystem::create_directories(dir.path + "/folder/FGROUPS.PB");
  // Empty on purpose, since it also serves as the source of the last enigma case, where it can be
  // read but lacks the expected contents.
  WriteBytes(dir.path + "/folder/FILECFG.PRO", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ToolRun run = Catalog(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Each failure must say something on stderr and leave stdout empty, so that redirected output
    // never holds an error message.
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.out, "");
  }
  // Help that was asked for is a success and goes to stdout, unlike the complaints above.
  const ToolRun help = Catalog({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quibe-catalog"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ToolRun version = Catalog({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quibe-catalog " QUIBE_VERSION "\n");
  EXPECT_EQ(version.err, "");
  // None of the failed runs may have made "sys" or anything else in the temp directory. Only the
  // folder set up by this test remains.
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"folder"});
}

// The manual page's synopsis has a line for each command of the usage.
TEST_F(CatalogToolTest, TheManualPageNamesEveryCommandOfTheUsage) {
  const char* root = QUIBE_SOURCE_ROOT;
  const std::string manual = ReadBytes(std::string(root) + "/man/quibe-catalog.1");
  ASSERT_FALSE(manual.empty());
  const std::string usage = Catalog({"--help"}).out;
  const std::string program = "quibe-catalog ";
  std::vector<std::string> commands;
  // Walks through each "quibe-catalog " in the help text and collects the word after it. Searching
  // on from at + 1 steps past the current match, and find returns npos once none is left.
  for (std::size_t at = usage.find(program); at != std::string::npos;
       at = usage.find(program, at + 1)) {
    const std::size_t start = at + program.size();
    // The word ends at the next blank or newline. If neither follows, the count is huge and substr
    // cuts it at the end of the text.
    const std::string word = usage.substr(start, usage.find_first_of(" \n", start) - start);
    // Skips options such as --help, which are not commands, and the empty word that a second blank
    // would give.
    if (!word.empty() && word[0] != '-') commands.push_back(word);
  }
  // Order and number count as well. A new command has to be added here, and the loop below then
  // requires it in the manual page.
  EXPECT_EQ(commands, (std::vector<std::string>{"dump", "build", "import", "check"}));
  for (const std::string& command : commands) {
    // The page's source writes the hyphen as \- and puts the command in bold on a line of its own.
    // The closing newline keeps a longer word that merely starts with the command from matching.
    EXPECT_NE(manual.find(".B quibe\\-catalog " + command + "\n"), std::string::npos) << command;
  }
}

TEST_F(CatalogToolTest, ImportWritesTheBoardItsDirectoriesAndCodesAndSaysWhatDidNotMap) {
  const std::string samples = std::string(QUIBE_SOURCE_ROOT) + "/tests/board/samples";
  const struct {
    const char* kind;
    std::string source;
    const char* code;  // a line of AREACODE.TXT
    const char* note;  // a line of stderr
  } cases[] = {
      {"synchronet", samples + "/synchronet/ctrl/file.ini", "\n2=main_games\n",
       "quibe-catalog: synchronet: directory Main:AGE: the access requirement 'AGE 18' holds "
       "AGE, which maps to nothing here: made sysop-only (level 65535)\n"},
      {"enigma", samples + "/enigma/config/config.hjson", "\n4=sysop_only\n",
       "quibe-catalog: enigma: area elite: the read ACS 'GM[l33t]|UP10' has no match in levels "
       "and flags: made sysop-only (level 65535)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The kind doubles as the name of the output folder, so the two boards stay apart in the one
    // temp directory.
    const ToolRun run = Catalog({"import", c.kind, c.source, c.kind});
    // Access rules without a counterpart are reported on stderr but do not fail the import. The
    // note is searched for and not compared whole, since a sample may give others too.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    const std::string board = dir.path + "/" + c.kind;
    EXPECT_EQ(Listing(board), (std::vector<std::string>{"AREACODE.TXT", "FGROUPS.PB", "FILECFG.PRO",
                                                        "QUIBELIB.INI"}));
    EXPECT_NE(ReadBytes(board + "/AREACODE.TXT").find(c.code), std::string::npos);
    // The board reads back as any other.
    const ToolRun dump = Catalog({"dump", c.kind});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // The level named in the note must also have reached the tables. A note alone would leave the
    // area open to everyone.
    EXPECT_NE(dump.out.find("65535"), std::string::npos) << dump.out;
  }
}

// A Synchronet ctrl folder in dir/sbbs whose main.ini puts its programs in sbbs/bin, with
// directories a, b and c (their files in sbbs/files/a, ...), and a jsexec there that prints
// export (as Synchronet's would print its file base).
void SynchronetBoard(const std::string& dir, const std::string& exportText) {
  const std::string sbbs = dir + "/sbbs";
  std::filesystem::create_directories(sbbs + "/ctrl");
  std::filesystem::create_directories(sbbs + "/bin");
  // With an empty code_prefix the area codes are the bare directory codes. They are in capitals
  // here, while the exports and the importer's messages have them in small letters.
  std::string fileIni = "[lib:L]\ndescription=Library\ncode_prefix=\n";
  for (const char* code : {"A", "B", "C"}) {
    fileIni += std::string("[dir:L:") + code + "]\ndescription=Dir " + code + "\npath=" + sbbs +
               "/files/" + code + "\n";
  }
  WriteBytes(sbbs + "/ctrl/file.ini", fileIni);
  // The exec path is relative to the ctrl folder, so it leads from sbbs/ctrl to sbbs/bin, and the
  // import has to follow it to find the jsexec made below.
  WriteBytes(sbbs + "/ctrl/main.ini", "[dir]\n\texec=../bin/\n");
  WriteBytes(sbbs + "/export", exportText);
  const std::string jsexec = sbbs + "/bin/jsexec";
  // The script ignores its arguments and prints sbbs/export, which it finds from its own location.
  // A test can therefore change what "Synchronet" reports by rewriting that one file.
  WriteBytes(jsexec, "#!/bin/sh\ncat \"$(dirname \"$0\")/../export\"\n");
  // A file written as plain bytes is not executable, so the script could not be run without this.
  std::filesystem::permissions(jsexec, std::filesystem::perms::owner_all);
}

// Values are percent-encoded, so a blank is %20 and a line end inside ext is %0D%0A. The end line
// counts the four dir and four file lines above it. The cases are a readable base, none yet, an
// unreadable one, and a directory that the board does not have.
constexpr const char* ExportOfThreeDirectories =
    "quibe-file-base 1\n"
    "dir code=a base=read files=4\n"
    "file name=DOOM.ZIP from=Bob added=1798931181 desc=Doom%20%01Hshareware%01N "
    "ext=Three%20episodes%0D%0A%7Cpiped%20line%0D%0AEVIL.EXE%20not%20a%20file%0D%0A\n"
    "file name=CAF%82.TXT from=Sysop added=1 desc=Menu%20du%20caf%82%1B%5B2J ext=\n"
    "file name=..%2F..%2Fetc%2Fpasswd from=x added=1 desc=hostile ext=\n"
    "file name=two%20words.txt from=x added=1 desc=spaced ext=\n"
    "dir code=b base=none\n"
    "dir code=c base=unread why=cannot%20open%07%1B[2J\n"
    "dir code=elsewhere base=read files=0\n"
    "end dirs=4 files=4\n";

TEST_F(CatalogToolTest, SynchronetImportWritesTheFileBaseDescriptionsIntoListingsOfItsOwn) {
  SynchronetBoard(dir.path, ExportOfThreeDirectories);
  const ToolRun run = Catalog({"import", "synchronet", "sbbs/ctrl", "board"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared whole, so area b without a base and the unknown directory "elsewhere" must pass
  // without a note. The two names counted for area a are the one with slashes and the one with a
  // blank. Control bytes from the export reach stderr only as question marks.
  EXPECT_EQ(run.err,
            "quibe-catalog: synchronet: area a: 2 of its files in the file base have names a "
            "listing cannot hold (a blank, a control byte, a slash, or a first character read as "
            "a header): they are listed without their descriptions\n"
            "quibe-catalog: synchronet: area c: Synchronet cannot read its file base (cannot "
            "open??[2J): its descriptions are its folder's FILES.BBS\n");
  const std::string board = dir.path + "/board";
  EXPECT_EQ(Listing(board), (std::vector<std::string>{"AREACODE.TXT", "FGROUPS.PB", "FILECFG.PRO",
                                                      "FILES1.BBS", "QUIBELIB.INI"}));
  // Extended lines start with a blank, which keeps "EVIL.EXE" from being read as a file of its
  // own, and a line that starts with a bar gets another bar before it. Both bytes of Synchronet's
  // colour codes (%01H, %01N) are gone, the escape byte is dropped, and byte 0x82 passes
  // unchanged.
  EXPECT_EQ(ReadBytes(board + "/FILES1.BBS"),
            "DOOM.ZIP Doom shareware\r\n Three episodes\r\n | |piped line\r\n EVIL.EXE not a "
            "file\r\nCAF\x82.TXT Menu du caf\x82[2J\r\n");
  // Area a reads its listing in the board's folder; b (no base yet) and c keep their folders'.
  const std::string host = ReadBytes(board + "/QUIBELIB.INI");
  EXPECT_NE(host.find("[area 1]\nfiles = " + dir.path + "/sbbs/files/A\nlisting = " + board +
                      "/FILES1.BBS\n"),
            std::string::npos)
      << host;
  // The search runs from area 2 to the end of the file, so it covers area 3 as well.
  EXPECT_EQ(host.find("listing", host.find("[area 2]")), std::string::npos) << host;

  // Imported again after an upload to Synchronet and one through Quibe as a native door
  // (into the area's folder and the listing, not into Synchronet's base): the listing
  // follows the base and keeps the caller's upload.
  std::filesystem::create_directories(dir.path + "/sbbs/files/A");
  // The upload exists both as a file in the area's folder and as a line in the listing. DOOM.ZIP
  // is in the old listing too, but it has no file there and is not in the new export, so it must
  // drop out.
  WriteBytes(dir.path + "/sbbs/files/A/MINE.ZIP", "caller's");
  WriteBytes(board + "/FILES1.BBS",
             ReadBytes(board + "/FILES1.BBS") + "MINE.ZIP A caller's upload\r\n");
  WriteBytes(dir.path + "/sbbs/export",
             "quibe-file-base 1\ndir code=a base=read files=1\n"
             "file name=NEW.ZIP from=Ann added=2 desc=Fresh%20upload ext=\n"
             "end dirs=1 files=1\n");
  const ToolRun again = Catalog({"import", "synchronet", "sbbs/ctrl", "board"});
  ASSERT_EQ(again.status, 0) << again.err;
  // Files from the base come first, then the kept uploads.
  EXPECT_EQ(ReadBytes(board + "/FILES1.BBS"),
            "NEW.ZIP Fresh upload\r\nMINE.ZIP A caller's upload\r\n");
  EXPECT_NE(again.err.find("area a: 1 of its files are not in the file base (uploads through "
                           "Quibe): they keep their descriptions from its earlier listing"),
            std::string::npos)
      << again.err;
  EXPECT_NE(again.err.find("area b: jsexec knows no such directory"), std::string::npos)
      << again.err;
}

TEST_F(CatalogToolTest, SynchronetImportWithoutTheFileBaseKeepsTheFoldersListingsAndSaysWhy) {
  const struct {
    const char* what;
    std::string exportText;
    // Goes in between "import" and the kind. When empty, the import finds jsexec through main.ini.
    std::vector<std::string> jsexec;  // the option, if any
    std::string note;
  } cases[] = {
      {"no jsexec",
       "",
       {"--jsexec", "sbbs/nowhere/jsexec"},
       "the file base's descriptions are not read: there is no jsexec to run at "
       "sbbs/nowhere/jsexec: the areas' descriptions are their folders' FILES.BBS"},
      {"output that is no export",
       "Segmentation fault\n",
       {},
       "the file base's export from " + dir.path +
           "/sbbs/bin/jsexec cannot be read: line 1: not the export of Synchronet's file base "
           "(version 1): the areas' descriptions are their folders' FILES.BBS"},
      {"a cut export",
       "quibe-file-base 1\ndir code=a base=read files=2\nfile name=A.ZIP from= added=1 "
       "desc=x ext=\n",
       {},
       "cannot be read: line 3: the export ends early: it has no end line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from nothing. A board left by an earlier case could otherwise lend its
    // files to the next one, and remove_all accepts a path that does not exist.
    std::filesystem::remove_all(dir.path + "/sbbs");
    std::filesystem::remove_all(dir.path + "/board");
    SynchronetBoard(dir.path, c.exportText);
    std::vector<std::string> arguments = {"import"};
    arguments.insert(arguments.end(), c.jsexec.begin(), c.jsexec.end());
    // Here the source is file.ini itself, where the test above gives the ctrl folder. The import
    // takes both.
    arguments.insert(arguments.end(), {"synchronet", "sbbs/ctrl/file.ini", "board"});
    const ToolRun run = Catalog(arguments);
    // The file base only adds descriptions, so failing to read it costs a note and not the import.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    EXPECT_EQ(
        Listing(dir.path + "/board"),
        (std::vector<std::string>{"AREACODE.TXT", "FGROUPS.PB", "FILECFG.PRO", "QUIBELIB.INI"}));
    // With no listing key for any area, nothing points to a FILES1.BBS that was never written.
    EXPECT_EQ(ReadBytes(dir.path + "/board/QUIBELIB.INI").find("listing"), std::string::npos);
  }
}

// Synchronet's own jsexec, when a built Synchronet is named (QUIBE_SYNCHRONET: its folder,
// with ctrl/, exec/ and node folders): files are added to a board of the test's own, made
// from that Synchronet's configuration, through Synchronet's FileBase, and the import reads
// them back. CI has no Synchronet; the cases above carry the parsing.
TEST_F(CatalogToolTest, SynchronetImportReadsWhatSynchronetsOwnFileBaseHolds) {
  const char* named = std::getenv("QUIBE_SYNCHRONET");
  // The null check must come first, because a std::string cannot be made from a null pointer.
  if (named == nullptr || !FileExists(std::string(named) + "/exec/jsexec")) {
    GTEST_SKIP() << "no Synchronet named in QUIBE_SYNCHRONET";
  }
  namespace fs = std::filesystem;
  const fs::path synchronet = named;
  const fs::path sbbs = dir.path + "/sbbs";
  fs::create_directories(sbbs / "ctrl");
  fs::create_directories(sbbs / "data" / "dirs");
  fs::create_directories(sbbs / "files");
  // file.ini is not among the copies, since the test writes its own below with a single directory.
  for (const char* name : {"main.ini", "msgs.ini", "xtrn.ini", "chat.ini", "text.dat"}) {
    fs::copy_file(synchronet / "ctrl" / name, sbbs / "ctrl" / name);
  }
  for (const auto& entry : fs::directory_iterator(synchronet)) {
    const std::string folder = entry.path().filename().string();
    // rfind with position 0 tests for a prefix. Folders named node... that lack a node.ini are
    // passed over, as there would be nothing to copy.
    if (folder.rfind("node", 0) == 0 && fs::exists(entry.path() / "node.ini")) {
      fs::create_directories(sbbs / folder);
      fs::copy_file(entry.path() / "node.ini", sbbs / folder / "node.ini");
    }
  }
  // Linked and not copied, so the scripts and programs of the named Synchronet are used in place.
  fs::create_directory_symlink(synchronet / "exec", sbbs / "exec");
  // The prefix T_ and the directory ONE together give the code t_one, the name by which add.js
  // opens the base and the import reports the area.
  WriteBytes((sbbs / "ctrl" / "file.ini").string(),
             "[lib:Test]\ndescription=Test Library\ncode_prefix=T_\n"
             "[dir:Test:ONE]\ndescription=First\npath=" +
                 (sbbs / "files").string() + "\n");
  for (const char* name : {"DOOM.ZIP", "two words.txt", "PLAIN.TXT"}) {
    WriteBytes((sbbs / "files" / name).string(), "bytes");
  }
  // The doubled backslashes leave escapes such as \x01 for JavaScript to read. The script exits
  // with 1 if the base does not open and with 2 if a file cannot be added, so the assertion on
  // std::system below catches both.
  WriteBytes(
      dir.path + "/add.js",
      "var base = new FileBase('t_one');\n"
      "if (!base.open()) exit(1);\n"
      "var ok = base.add({name: 'DOOM.ZIP', from: 'Bob', desc: 'Doom \\x01Hshareware\\x01N',\n"
      "    extdesc: 'Three episodes\\r\\n|piped\\r\\nCaf\\x82 \\x1a\\x1b[2Jdemons'}) &&\n"
      "  base.add({name: 'two words.txt', desc: 'spaced'}) &&\n"
      "  base.add({name: 'PLAIN.TXT', desc: 'A plain keyword'});\n"
      "base.close();\n"
      "exit(ok ? 0 : 2);\n");
  // -c names the test's own ctrl folder, so the files go into the base under the temp directory
  // and not into that of the named Synchronet.
  const std::string add = "'" + (synchronet / "exec" / "jsexec").string() + "' -c'" +
                          (sbbs / "ctrl").string() + "' -n '" + dir.path + "/add.js' >/dev/null";
  ASSERT_EQ(std::system(add.c_str()), 0);

  const ToolRun run = Catalog({"import", "synchronet", (sbbs / "ctrl").string(), "board"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "quibe-catalog: synchronet: area t_one: 1 of its files in the file base have names a "
            "listing cannot hold (a blank, a control byte, a slash, or a first character read as "
            "a header): they are listed without their descriptions\n");
  // In the base's order (by name, Synchronet's default), the control bytes gone.
  EXPECT_EQ(ReadBytes(dir.path + "/board/FILES1.BBS"),
            "DOOM.ZIP Doom shareware\r\n Three episodes\r\n | |piped\r\n Caf\x82 [2Jdemons\r\n"
            "PLAIN.TXT A plain keyword\r\n");
}

}  // namespace
}  // namespace quibe::testing
