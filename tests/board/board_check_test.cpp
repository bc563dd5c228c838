// Runs quibe-catalog check on real boards: one with one of each fault, and the demo board.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::testing {
namespace {

// The status is the program's exit code, or -1 when the command did not end by itself, for example
// because a signal stopped it.
struct CheckRun {
  int status;
  std::string out;
  std::string err;
};

CheckRun RunCatalog(const std::string& directory, const std::string& arguments) {
  // The command runs inside the directory, so its messages hold relative paths such as
  // sys/QUIBE.INI and can be compared word for word. The arguments are left to the shell to split,
  // so a caller must quote a path that may hold blanks.
  const std::string command =
      "cd '" + directory + "' && '" QUIBE_CATALOG_PROGRAM "' " + arguments + " >.out 2>.err";
  // The result is a wait status, not the exit code: an exit code of 1 usually arrives as 256, so
  // it has to be unpacked.
  const int raw = std::system(command.c_str());
  CheckRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(directory + "/.out"),
               ReadBytes(directory + "/.err")};
  // Both texts are already in memory, and removing the files leaves the directory as the program
  // made it for the next run.
  std::filesystem::remove(directory + "/.out");
  std::filesystem::remove(directory + "/.err");
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty lines are kept: "a\n\nb" gives three entries, the second empty. A newline at the very
  // end adds no entry, and a last line without one is picked up after the loop.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Most areas carry one fault each: 1 takes uploads in a folder that cannot be written, 2 has no
// folder, 4 no group, 5 an undefined group and 6 an unreadable folder. Area 3 is sound itself and
// holds the faulty listing.
constexpr const char* FaultyBoard =
    "[group 1]\nname = Files\n\n"
    "[area 1]\nname = Uploads\ngroups = 1\nfiles = up\nuploads = yes\n\n"
    "[area 2]\nname = Missing\ngroups = 1\nfiles = gone\n\n"
    "[area 3]\nname = Documents\ngroups = 1\nfiles = docs\n\n"
    "[area 4]\nname = Lost\n\n"
    "[area 5]\nname = Stray\ngroups = 1, 9\n\n"
    "[area 6]\nname = Private\ngroups = 1\nfiles = private\n";

constexpr const char* FaultyListing =
    "GPL v3.txt   The GNU licence\n"
    "A-VERY-LONG-NAME-OF-A-FILE.TXT  A name past the list's column\n"
    "TWICE.TXT    Listed once\n"
    "  | and described further\n"
    "--- a header line ---\n"
    "twice.txt    And again in other letters\n"
    "GONE.ZIP     Listed, not on the disk\n"
    "caf\xc3\xa9-menu.txt  The menu, named on Linux\n"
    "OK.TXT       A file as it should be\n";

constexpr const char* FaultySettings =
    "; module settings\n"
    "[Keyword]\n"
    "Function = abc\n"
    "[List]\n"
    "Function = 0\n"
    "Colour = 3\n"
    "[Colours]\n"
    "Bracket = 4\n"
    "[Colors]\n"
    "Bracket = red\n"
    "NameText = 0\n"
    "Digits = 300\n"
    "FillDot = 4\n";

TEST(BoardCheck, FindsEachFaultOfABoardAndNothingElse) {
  TempDir dir;
  WriteBytes(dir.path + "/board.ini", FaultyBoard);
  // The parent sys comes first because create_directory makes one level only. The rights are set
  // explicitly since the umask could have narrowed them. With 0755 nobody can read sys/up but not
  // write to it, which is area 1's fault; sys/gone is left out on purpose.
  for (const char* folder : {"/sys", "/sys/up", "/sys/docs", "/sys/private"}) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + folder));
    ASSERT_EQ(chmod((dir.path + folder).c_str(), 0755), 0);
  }
  // Only the owner may enter, so nobody cannot read area 6's folder.
  ASSERT_EQ(chmod((dir.path + "/sys/private").c_str(), 0700), 0);
  // TWICE.TXT is written once though it is listed twice, and GONE.ZIP is not written at all.
  for (const char* name : {"GPL v3.txt", "A-VERY-LONG-NAME-OF-A-FILE.TXT", "TWICE.TXT",
                           "caf\xc3\xa9-menu.txt", "OK.TXT", "UNLISTED.TXT"}) {
    WriteBytes(dir.path + "/sys/docs/" + name, "text\n");
  }
  WriteBytes(dir.path + "/sys/docs/FILES.BBS", FaultyListing);
  WriteBytes(dir.path + "/sys/QUIBE.INI", FaultySettings);
  // The build makes the FILECFG.PRO and QUIBELIB.INI that the check reads, so it must come first.
  // It ends with 0 in spite of the board's faults.
  const CheckRun build = RunCatalog(dir.path, "build board.ini sys");
  ASSERT_EQ(build.status, 0) << build.err;

  // Rights are judged for nobody rather than for the user running the test, who owns these folders
  // and could read and write them.
  const CheckRun check = RunCatalog(dir.path, "check --user nobody sys");
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  const std::string docs = "sys/docs/FILES.BBS:";
  // The order is part of the check: the area records first, then the folders by area, with area
  // 3's listing between areas 2 and 6, and the settings last.
  EXPECT_EQ(
      Lines(check.err),
      (std::vector<std::string>{
          "sys/FILECFG.PRO:4: warning: area 4 \"Lost\" is in no group, so no caller finds it; "
          "give it groups or allGroups = yes",
          "sys/FILECFG.PRO:5: error: area 5 \"Stray\" is in group 9, which is not defined; add "
          "[group 9] to the description or change the area's groups",
          "sys/QUIBELIB.INI:5: error: area 1 takes uploads but its folder sys/up cannot be "
          "written by nobody; give the user the doors run as write access",
          "sys/QUIBELIB.INI:9: error: area 2's folder sys/gone is not there; create it or "
          "correct files in the description",
          docs + "1: error: \"GPL v3.txt\" has blanks, so the list shows \"GPL\" and a file "
                 "that is not there; rename the file without blanks and correct the line",
          docs + "2: warning: A-VERY-LONG-NAME-OF-A-FILE.TXT is longer than the list's 16 "
                 "columns and is shown cut; rename it shorter",
          docs + "6: warning: twice.txt is listed again (first on line 3), so callers see it "
                 "twice; remove one of the lines",
          docs + "7: warning: GONE.ZIP is listed but not in sys/docs, so callers see it "
                 "offline; put the file back or remove the line",
          docs + "8: warning: caf\xc3\xa9-menu.txt is written in UTF-8, shown as code page 437 "
                 "(what it lacks as ?) and named so to the caller's transfer program; rename it "
                 "in ASCII",
          docs + "10: warning: UNLISTED.TXT is in the folder but not listed, so callers do not "
                 "see it; add a line for it",
          "sys/QUIBELIB.INI:17: error: area 6's folder sys/private cannot be read by nobody; "
          "give the user the doors run as read access",
          "sys/QUIBE.INI:3: error: Function 'abc' is not a number and runs menu function 0; "
          "write the menu function's number",
          "sys/QUIBE.INI:5: error: Function 0 is no menu function; write a number from 1 to "
          "32767",
          "sys/QUIBE.INI:6: warning: unknown key 'Colour' in [List], which Quibe does not "
          "read; correct its name or remove it",
          "sys/QUIBE.INI:7: warning: unknown section [Colours], which Quibe does not read; "
          "correct its name or remove it",
          "sys/QUIBE.INI:10: error: Bracket 'red' is not a number and reads as 0, which shows "
          "no text; write a colour code: 1 to 8 or 17 to 23",
          "sys/QUIBE.INI:11: error: NameText '0' is 0, which ends the text so none of it "
          "shows; write a colour code: 1 to 8 or 17 to 23",
          "sys/QUIBE.INI:12: error: Digits '300' does not fit in a byte and shows as a stray "
          "character; write a colour code: 1 to 8 or 17 to 23",
      }));
}

TEST(BoardCheck, WarningsAloneLeaveTheStatusZeroAndBuildChecksToo) {
  TempDir dir;
  // The area has no group and its folder no FILES.BBS: two warnings and no error.
  WriteBytes(dir.path + "/board.ini", "[area 1]\nname = Alone\nfiles = files\n");
  ASSERT_TRUE(std::filesystem::create_directories(dir.path + "/sys/files"));
  WriteBytes(dir.path + "/sys/files/A.TXT", "a\n");
  const std::string noGroup =
      "sys/FILECFG.PRO:1: warning: area 1 \"Alone\" is in no group, so no caller finds it; "
      "give it groups or allGroups = yes\n";
  const std::string unlisted =
      "sys/files/FILES.BBS:1: warning: the listing is not there, so the area shows none of its "
      "1 files; write a line for each\n";
  // The build prints the same findings as a check, so both are held against the same two strings.
  const CheckRun build = RunCatalog(dir.path, "build board.ini sys");
  EXPECT_EQ(build.status, 0);
  EXPECT_EQ(build.err, noGroup + unlisted);
  const CheckRun check = RunCatalog(dir.path, "check sys");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, noGroup + unlisted);
  // Status 2 is kept for a check that could not be made, here for want of the user, apart from the
  // 1 for faults found.
  EXPECT_EQ(RunCatalog(dir.path, "check --user no-such-user-here sys").status, 2);
}

TEST(BoardCheck, TheDemoBoardHasNoFaults) {
  const char* source = QUIBE_SOURCE_ROOT;
  TempDir dir;
  const std::filesystem::path demo = std::string(source) + "/demo";
  // The demo is copied because the build writes into sys, and the source tree must stay unchanged.
  // The folder has to be there before files are copied into it.
  std::filesystem::create_directory(dir.path + "/sys");
  std::filesystem::copy(demo / "files", dir.path + "/sys/files",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(demo / "QUIBE.INI", dir.path + "/sys/QUIBE.INI");
  // The description is read where it lies in the source tree, and its path is quoted because the
  // shell would split it at a blank.
  const CheckRun build = RunCatalog(dir.path, "build '" + (demo / "board.ini").string() + "' sys");
  ASSERT_EQ(build.status, 0) << build.err;
  const CheckRun check = RunCatalog(dir.path, "check sys");
  EXPECT_EQ(check.status, 0) << check.err;
  // The demo keeps one listed file off the disk and one file out of its listing, to show
  // callers both rows; nothing else is found.
  EXPECT_EQ(Lines(check.err),
            (std::vector<std::string>{
                "sys/files/bbslists/FILES.BBS:7: warning: FIDOLIST.ZIP is listed but not in "
                "sys/files/bbslists, so callers see it offline; put the file back or remove "
                "the line",
                "sys/files/text/FILES.BBS:7: warning: README.1ST is in the folder but not "
                "listed, so callers do not see it; add a line for it"}));
  // Both commands ran from the same directory with the same sys, so even the paths in their
  // messages must agree.
  EXPECT_EQ(build.err, check.err);
}

}  // namespace
}  // namespace quibe::testing
