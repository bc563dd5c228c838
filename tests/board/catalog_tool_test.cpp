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

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class CatalogToolTest : public ::testing::Test {
 protected:
  // Runs the program with the arguments (each quoted for the shell) in the temp directory.
  ToolRun Catalog(const std::vector<std::string>& arguments) {
    std::string command = "cd '" + dir.path + "' && '" QUIBE_CATALOG_PROGRAM "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + dir.path + "/.out' 2>'" + dir.path + "/.err'";
    const int raw = std::system(command.c_str());
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(dir.path + "/.out"),
                ReadBytes(dir.path + "/.err")};
    std::filesystem::remove(dir.path + "/.out");
    std::filesystem::remove(dir.path + "/.err");
    return run;
  }

  std::vector<std::string> Listing(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
};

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
  EXPECT_EQ(Listing(dir.path + "/sys"), (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO"}));
  EXPECT_EQ(ReadBytes(dir.path + "/sys/FGROUPS.PB").size(), 300u);
  EXPECT_EQ(ReadBytes(dir.path + "/sys/FILECFG.PRO").size(), 6u * 266u);

  const ToolRun dump = Catalog({"dump", "sys"});
  ASSERT_EQ(dump.status, 0) << dump.err;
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
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadBytes(dir.path + "/second" + file), first);
  }
}

TEST_F(CatalogToolTest, AreasWithFilesGetTheHostFileAndComeBackThroughDump) {
  WriteBytes(dir.path + "/board.ini", std::string(Board) +
                                          "\n[area 7]\nname = Library\nfiles = /srv/files/library\n"
                                          "listing = LIST.BBS\nuploads = yes\n");
  ASSERT_EQ(Catalog({"build", "board.ini", "first"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/first"),
            (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO", "QUIBELIB.INI"}));
  const ToolRun source = Catalog({"dump", "--source", "first"});
  ASSERT_EQ(source.status, 0) << source.err;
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
  ASSERT_EQ(Catalog({"build", "plain.ini", "first"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/first"), (std::vector<std::string>{"FGROUPS.PB", "FILECFG.PRO"}));
  // A code no list of codes could carry is refused with its line.
  WriteBytes(dir.path + "/bad.ini", "[area 1]\nname = A\ncode = two words\n");
  const ToolRun bad = Catalog({"build", "bad.ini", "bad"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "bad.ini:3: code: 'two words' is no code: 1 to 64 printable characters, no blank "
            "and no '='\n");
}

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
  std::filesystem::rename(dir.path + "/sys/FGROUPS.PB", dir.path + "/sys/fgroups.pb");
  std::filesystem::rename(dir.path + "/sys/FILECFG.PRO", dir.path + "/sys/FileCfg.Pro");
  const ToolRun dump = Catalog({"dump", "sys"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("fgroups.pb: 1 record\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("FileCfg.Pro: 0 records\n"), std::string::npos) << dump.out;

  // A build writes over the files under their own names.
  ASSERT_EQ(Catalog({"build", "board.ini", "sys"}).status, 0);
  EXPECT_EQ(Listing(dir.path + "/sys"), (std::vector<std::string>{"FileCfg.Pro", "fgroups.pb"}));
}

// Of names that differ only in case, the tool opens the one the program opens: the exact
// name, else the first in byte order, in whatever order the directory lists them.
TEST_F(CatalogToolTest, OfNamesInSeveralCasesDumpTakesTheOneTheProgramTakes) {
  WriteBytes(dir.path + "/one.ini", "[group 1]\nname = One\n");
  WriteBytes(dir.path + "/two.ini", "[group 1]\nname = One\n[group 2]\nname = Two\n");
  ASSERT_EQ(Catalog({"build", "one.ini", "one"}).status, 0);
  ASSERT_EQ(Catalog({"build", "two.ini", "two"}).status, 0);
  const std::string one = ReadBytes(dir.path + "/one/FGROUPS.PB");
  const std::string two = ReadBytes(dir.path + "/two/FGROUPS.PB");
  // Every spelling of fgroups.pb but the exact one: "FGROUPS.Pb" comes first in byte order
  // and alone holds two groups.
  std::vector<std::string> names = {""};
  for (const char c : std::string("fgroups.pb")) {
    std::vector<std::string> longer;
    for (const std::string& start : names) {
      longer.push_back(start + c);
      if (c != '.') longer.push_back(start + static_cast<char>(c - 'a' + 'A'));
    }
    names = std::move(longer);
  }
  std::erase(names, "FGROUPS.PB");
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "made in reverse" : "made in order");
    const std::string sys = dir.path + (reversed ? "/sys2" : "/sys1");
    std::filesystem::create_directory(sys);
    std::filesystem::copy_file(dir.path + "/one/FILECFG.PRO", sys + "/FILECFG.PRO");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = reversed ? names[names.size() - 1 - i] : names[i];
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

TEST_F(CatalogToolTest, BadInputWritesNothing) {
  struct Case {
    std::string text;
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
  WriteBytes(dir.path + "/sys/FGROUPS.PB", "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(dir.path + "/board.ini", c.text);
    const ToolRun build = Catalog({"build", "board.ini", "sys"});
    EXPECT_EQ(build.status, 2);
    EXPECT_EQ(build.err, c.error);
    EXPECT_EQ(build.out, "");
    EXPECT_EQ(Listing(dir.path + "/sys"), std::vector<std::string>{"FGROUPS.PB"});
    EXPECT_EQ(ReadBytes(dir.path + "/sys/FGROUPS.PB"), "old");
    const ToolRun fresh = Catalog({"build", "board.ini", "fresh"});
    EXPECT_EQ(fresh.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/fresh"));
  }
}

TEST_F(CatalogToolTest, UsageAndFileErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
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
      {{"import", "wildcat", "x", "sys"}, 2},
      {{"import", "mystic", "missing", "sys"}, 1},
      {{"import", "enigma", "folder/FILECFG.PRO", "sys"}, 2},  // empty: no fileBase.areas
  };
  std::filesystem::create_directories(dir.path + "/folder/FGROUPS.PB");
  WriteBytes(dir.path + "/folder/FILECFG.PRO", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ToolRun run = Catalog(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.out, "");
  }
  const ToolRun help = Catalog({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: quibe-catalog"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ToolRun version = Catalog({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quibe-catalog " QUIBE_VERSION "\n");
  EXPECT_EQ(version.err, "");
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
  for (std::size_t at = usage.find(program); at != std::string::npos;
       at = usage.find(program, at + 1)) {
    const std::size_t start = at + program.size();
    const std::string word = usage.substr(start, usage.find_first_of(" \n", start) - start);
    if (!word.empty() && word[0] != '-') commands.push_back(word);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"dump", "build", "import", "check"}));
  for (const std::string& command : commands) {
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
    const ToolRun run = Catalog({"import", c.kind, c.source, c.kind});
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
    EXPECT_NE(dump.out.find("65535"), std::string::npos) << dump.out;
  }
}

}  // namespace
}  // namespace quibe::testing
