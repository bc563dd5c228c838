// The host's own file library, end to end under the pseudo-terminal: an area's files listed
// and paged, files tagged into the batch and seen there with sizes and total, keyword and
// file-name searches over several areas with a hidden area never shown, and a program
// mapped to a function still taking its place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

using namespace std::chrono_literals;

// Background colour index of the selection bar; the helpers below find the bar by cell colour,
// since it adds no text of its own.
constexpr int Blue = 4;
const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
const std::string Home = "\x1b[H";
const std::string Escape = "\x1b";

// The bar can reach areas 1, 2 and 4. Area 3 requires flag X, which the caller lacks, and area 4
// has no files entry. Area 1's folder is relative to the system directory, while area 2's is
// absolute, with /ABSOLUTE standing in until SetUp knows the temporary directory.
constexpr const char* Board =
    "[group 1]\nname = Files\n\n"
    "[area 1]\nname = Big Area\ngroups = 1\nfiles = big\n\n"
    "[area 2]\nname = Tools\ngroups = 1\nfiles = /ABSOLUTE/tools\n\n"
    "[area 3]\nname = Secret Area\ngroups = 1\nrequired = X\nfiles = secret\n\n"
    "[area 4]\nname = Nothing Here\ngroups = 1\n";

// Pads to two digits, so 1 gives "01" and 25 gives "25"; the file names then have equal length and
// sort in number order.
std::string Two(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Each test gets a fresh board, file folders and drop file from SetUp. It may add configuration
// files, then calls Start, which leaves the caller in the area list with the bar on area 1. The
// log is read after WaitForExit, when the program has finished writing it.
class FileLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"/big", "/tools", "/secret"}) {
      mkdir((dir.path + folder).c_str(), 0755);
    }
    // Area 1: 25 files of 100, 200, ... bytes; the first with three description lines.
    std::string listing = "--- The big area ---\r\n";
    // File number i is 100 * i bytes long, so F01.TXT and F02.TXT together make the 300 bytes that
    // the batch totals expect. With the header line the listing has 26 rows, enough to need a
    // second page.
    for (int i = 1; i <= 25; ++i) {
      WriteBytes(dir.path + "/big/F" + Two(i) + ".TXT", std::string(100u * i, 'x'));
      listing += "F" + Two(i) + ".TXT  Description " + Two(i) + "\r\n";
      if (i == 1) listing += "         | second line\r\n         | third line\r\n";
    }
    WriteBytes(dir.path + "/big/FILES.BBS", listing);
    // The listing's own name and readme.txt on the disk are in lower case while the listing says
    // README.TXT, so finding them depends on matching names without regard to case. GONE.ZIP is
    // never created, which makes it the offline file.
    WriteBytes(dir.path + "/tools/files.bbs",
               "HIDE.EXE  Hides secret things\r\nREADME.TXT  Read me first\r\n"
               "GONE.ZIP  Listed but not on the disk\r\n");
    WriteBytes(dir.path + "/tools/HIDE.EXE", "MZ");
    WriteBytes(dir.path + "/tools/readme.txt", "read me");
    WriteBytes(dir.path + "/secret/FILES.BBS", "SECRET.TXT  The secret plans\r\n");
    WriteBytes(dir.path + "/secret/SECRET.TXT", "plans");
    std::string board = Board;
    // The 9 is the length of "/ABSOLUTE", so the "/tools" after it stays and completes the path.
    // This has to come before BuildBoardFiles reads the text.
    board.replace(board.find("/ABSOLUTE"), 9, dir.path);
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no session is started on a
    // half-built board.
    ASSERT_TRUE(board::BuildBoardFiles(board, "board.ini", dir.path, error)) << error;
    // A local caller at 28800 bits a second.
    WriteBytes(dir.path + "/DOOR32.SYS",
               "0\r\n0\r\n28800\r\nTest BBS\r\n1\r\nJane Doe\r\nJane\r\n10\r\n60\r\n1\r\n1\r\n");
  }

  // Extra arguments go after the fixed ones. A file the program reads at its start, such as
  // QUIBE.INI or a host configuration, must be written before this call.
  std::unique_ptr<PtySession> Start(std::vector<std::string> more = {}) {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", dir.path,
                        "--module",     dir.path + "/QUIBE.EXE",
                        "--dropfile",   dir.path + "/DOOR32.SYS",
                        "--charset",    "utf8",
                        "--log",        LogPath()};
    launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
    launch.environment.push_back("TZ=UTC");
    auto session = std::make_unique<PtySession>(launch);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
    // failure here the session is still returned and the test goes on, so the first failure
    // reported is the one to look at.
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    session->Send("\r");  // group 1: areas 1, 2 and 4 (3 is hidden)
    // Area 4 on row 5, right after areas 1 and 2 on rows 3 and 4, shows that the hidden area 3
    // leaves no gap.
    EXPECT_TRUE(session->WaitUntil([&] {
      return session->Row(24).find("(Space)") != std::string::npos &&
             session->Row(5).find("Nothing Here") != std::string::npos;
    })) << session->Screen();
    return session;
  }

  std::string LogPath() const { return dir.path + "/quibe.log"; }
  std::string Log() const { return ReadBytes(LogPath()); }

  // The fixture owns the directory, so it outlives the session, which is a local of the test body.
  TempDir dir;
};

// The module's area list again (the file list's row 24 names Space too).
bool InAreaList(const PtySession& s) {
  return s.Row(2).find("(File areas)") != std::string::npos &&
         s.Row(24).find("(Space)") != std::string::npos;
}

// A screen of the host's that is drawn whole: its frame label on row 2 and, drawn last, its
// keys on row 24.
bool Drawn(const PtySession& s, std::string_view label, std::string_view keys) {
  return s.Row(2).find(label) != std::string::npos && s.Row(24).find(keys) != std::string::npos;
}
// A file list's title, with its count of new files, may follow its first page.
bool FileListDrawn(const PtySession& s, std::string_view label = "(Area files)") {
  return Drawn(s, label, "Batch:") && s.Row(1).find(" new)") != std::string::npos;
}
bool BatchDrawn(const PtySession& s) { return Drawn(s, "(File batch)", "(Download)"); }
// A page of text with its continue prompt, the title on row 1.
bool PageDrawn(const PtySession& s, std::string_view title) {
  return s.Row(1).find(title) != std::string::npos &&
         s.Row(24).find("to continue") != std::string::npos;
}

// The bar must cover columns 2 to 17 and stop before column 19. A bar across the whole row fails
// the last condition, and checking one cell alone would miss that.
bool BarOnName(const PtySession& s, int row) {
  return s.Cell(2, row).background == Blue && s.Cell(17, row).background == Blue &&
         s.Cell(19, row).background != Blue;
}

TEST_F(FileLibrary, ListPageTagTwoSeeThemInTheBatchRemoveOne) {
  auto session = Start();
  PtySession& s = *session;
  s.Send("\r");  // list area 1
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s); })) << s.Screen();
  EXPECT_NE(s.Row(1).find("Area 1: Big Area"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(3), "--- The big area ---");
  // rfind with position 0 tests for a prefix. The leading space is the mark column, which holds
  // "√" once the file is tagged.
  EXPECT_EQ(s.Row(4).rfind(" F01.TXT", 0), 0u) << s.Screen();
  EXPECT_NE(s.Row(4).find("    100 "), std::string::npos) << s.Row(4);
  EXPECT_NE(s.Row(4).find("Description 01"), std::string::npos);
  EXPECT_TRUE(BarOnName(s, 4)) << "the header is passed over";
  // Row 23 belongs to the file under the bar and continues its description; "(more)" appears
  // because F01.TXT has a third line that does not fit.
  EXPECT_NE(s.Row(23).find("second line"), std::string::npos) << s.Row(23);
  EXPECT_NE(s.Row(23).find("(more)"), std::string::npos);
  // A page holds 20 rows, 3 to 22. The header takes row 3, so F01 to F19 fill rows 4 to 22 and the
  // next page starts with F20 on row 3.
  EXPECT_EQ(s.Row(22).rfind(" F19.TXT", 0), 0u);

  // The next page, and back.
  s.Send(Right);
  // Row 23 is part of the condition because the rows arrive one after another: F20.TXT can be on
  // row 3 before the bottom of the page is drawn.
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Row(3).rfind(" F20.TXT", 0) == 0 && s.Row(23).find("(end.)") != std::string::npos;
  })) << s.Screen();
  EXPECT_EQ(s.Row(8).rfind(" F25.TXT", 0), 0u);
  EXPECT_EQ(s.Row(9), "");
  EXPECT_NE(s.Row(23).find("(end.)"), std::string::npos);
  EXPECT_TRUE(BarOnName(s, 3));
  s.Send(Left);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(4).rfind(" F01.TXT", 0) == 0 && BarOnName(s, 4); }))
      << s.Screen();

  // Two files tagged: the mark, and the count and size on row 24.
  s.Send(" ");
  // Space tags the file and moves the bar down one row, so the bar's new place is the sign that
  // the key was handled.
  ASSERT_TRUE(s.WaitUntil([&] { return BarOnName(s, 5); })) << s.Screen();
  s.Send(" ");
  ASSERT_TRUE(s.WaitUntil([&] { return BarOnName(s, 6); })) << s.Screen();
  EXPECT_EQ(s.Row(4).rfind("√F01.TXT", 0), 0u) << s.Screen();
  EXPECT_EQ(s.Row(5).rfind("√F02.TXT", 0), 0u);
  EXPECT_EQ(s.Row(6).rfind(" F03.TXT", 0), 0u);
  EXPECT_NE(s.Row(24).find("Batch: 2 files, 300 bytes"), std::string::npos) << s.Row(24);

  // Enter shows the whole of a file's description and facts.
  s.Send(Home + "\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(1) == "F01.TXT" && PageDrawn(s, "F01.TXT"); }))
      << s.Screen();
  EXPECT_NE(s.Row(2).find("Size 100 bytes"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(6), "third line");
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return BarOnName(s, 4); })) << s.Screen();

  // Back in the area list, E shows the batch with sizes, total and time at 28800 bps.
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send("e");
  ASSERT_TRUE(s.WaitUntil([&] { return BatchDrawn(s); })) << s.Screen();
  EXPECT_EQ(s.Row(3).rfind("    1  F01.TXT", 0), 0u) << s.Screen();
  EXPECT_NE(s.Row(3).find("100 bytes"), std::string::npos);
  EXPECT_NE(s.Row(4).find("F02.TXT"), std::string::npos);
  // 300 bytes take well under a second at 28800 bps, yet the estimate reads 1 s and not 0. The
  // speed is the third line of the drop file.
  EXPECT_NE(s.Row(23).find("2 files, 300 bytes in all, about 1 s at 28800 bps"), std::string::npos)
      << s.Row(23);
  // In the batch Space removes the entry under the bar, where in the file list it tags. F02.TXT
  // then moves up to row 3 and 300 bytes become 200.
  s.Send(" ");  // removes F01.TXT
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(23).find("1 file, 200") != std::string::npos; }))
      << s.Screen();
  EXPECT_NE(s.Row(3).find("F02.TXT"), std::string::npos);
  EXPECT_NE(s.Row(23).find("1 file, 200 bytes in all"), std::string::npos) << s.Row(23);
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();

  // The batch lasts across functions: the list shows F02.TXT still tagged.
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(5).rfind("√F02.TXT", 0) == 0; })) << s.Screen();
  EXPECT_EQ(s.Row(4).rfind(" F01.TXT", 0), 0u);
  // One Escape for each level: file list to area list, area list to group list, and out of the
  // program. Tests that end in the area list send two.
  s.Send(Escape + Escape + Escape);
  EXPECT_EQ(s.WaitForExit(10s), 0);

  const std::string log = Log();
  // The closing brace in each pattern pins the end of the record. The count is the batch size
  // after the change, hence 1, 2 and then 1 again for the removal.
  for (const char* line : {
           "\"event\":\"listing\",\"function\":31,\"area\":1,\"files\":25,\"offline\":0}",
           "\"event\":\"batch\",\"change\":\"added\",\"area\":1,\"file\":\"F01.TXT\",\"count\":1}",
           "\"event\":\"batch\",\"change\":\"added\",\"area\":1,\"file\":\"F02.TXT\",\"count\":2}",
           "\"event\":\"batch\",\"change\":\"removed\",\"area\":1,\"file\":\"F01.TXT\",\"count\":"
           "1}",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

TEST_F(FileLibrary, SearchesOverSeveralAreasNeverShowAHiddenOne) {
  auto session = Start();
  PtySession& s = *session;
  // Search, Keyword, scope Ignore: every area the caller may see ("*").
  s.Send("sk");
  ASSERT_TRUE(s.WaitForText(24, "Limit search scope:")) << s.Screen();
  s.Send("i");
  ASSERT_TRUE(s.WaitForText(24, "Keyword:")) << s.Screen();
  s.Send("SECRET\r");
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s, "(File match)"); })) << s.Screen();
  // The two areas are 1 and 2: area 4 has no files to search and area 3 is hidden. The one match
  // is HIDE.EXE, whose description has "secret" in lower case, so the keyword is matched without
  // regard to case.
  EXPECT_NE(s.Row(1).find("1 file with \"SECRET\" in 2 areas"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(3).rfind("    2  HIDE.EXE", 0), 0u) << s.Screen();
  EXPECT_EQ(s.Row(4), "");
  // The title on row 1 repeats the keyword, so the check looks for the full file name; "SECRET"
  // alone would be found there.
  EXPECT_EQ(s.Screen().find("SECRET.TXT"), std::string::npos);
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();

  // File names: a pattern, case-blind, over the same areas; the offline file is found too.
  s.Send("sfi");
  ASSERT_TRUE(s.WaitForText(24, "File name")) << s.Screen();
  s.Send("*.txt\r");
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s, "(File match)"); })) << s.Screen();
  // 25 files from area 1 and README.TXT from area 2 make 26; SECRET.TXT would have made it 27.
  EXPECT_NE(s.Row(1).find("26 files named like \"*.txt\" in 2 areas"), std::string::npos)
      << s.Screen();
  s.Send(Right);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Row(8).find("README.TXT") != std::string::npos; }))
      << s.Screen();
  // Search results have no header row, so the first 20 matches fill page one and the other six
  // take rows 3 to 8, README.TXT last. The number in front is the file's area.
  EXPECT_EQ(s.Row(8).rfind("    2  README.TXT", 0), 0u) << s.Screen();
  EXPECT_EQ(s.Screen().find("SECRET"), std::string::npos);
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();

  // No match: one line, and back.
  s.Send("ski");
  ASSERT_TRUE(s.WaitForText(24, "Keyword:")) << s.Screen();
  s.Send("zzzz\r");
  ASSERT_TRUE(s.WaitForText(24, "No file matches \"zzzz\".")) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send(Escape + Escape);
  EXPECT_EQ(s.WaitForExit(10s), 0);

  const std::string log = Log();
  for (const char* line : {
           "\"event\":\"menu\",\"function\":35,\"data\":\"*\"}",
           "\"event\":\"search\",\"function\":35,\"pattern\":\"SECRET\",\"areas\":2,\"matches\":1}",
           "\"event\":\"search\",\"function\":36,\"pattern\":\"*.txt\",\"areas\":2,\"matches\":26}",
           "\"event\":\"search\",\"function\":35,\"pattern\":\"zzzz\",\"areas\":2,\"matches\":0}",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

TEST_F(FileLibrary, ASysopsDataNamingAHiddenAreaNeverOpensIt) {
  // The List action's Data names the hidden area 3 and a word of the sysop's own.
  WriteBytes(dir.path + "/QUIBE.INI", "[List]\nData=+3 /X\n");
  auto session = Start();
  PtySession& s = *session;
  s.Send(Down + "\r");  // area 2: the data text is "+3 /X 2"
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s); })) << s.Screen();
  EXPECT_NE(s.Row(1).find("Area 2: Tools"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(3).rfind(" HIDE.EXE", 0), 0u) << s.Screen();
  EXPECT_EQ(s.Row(4).rfind(" README.TXT", 0), 0u);
  EXPECT_EQ(s.Row(5).rfind(" GONE.ZIP         offline", 0), 0u) << s.Row(5);
  EXPECT_EQ(s.Screen().find("SECRET"), std::string::npos);
  // An offline file cannot be tagged.
  s.Send(Down + Down + " ");
  ASSERT_TRUE(s.WaitForText(24, "Not on the disk now: it cannot be tagged.")) << s.Screen();
  EXPECT_NE(s.Row(2).find("(Area files)"), std::string::npos) << s.Screen();
  // D with nothing tagged: the download says so, and the list is back as it was.
  s.Send("\rd");
  ASSERT_TRUE(s.WaitForText(24, "Your batch is empty: tag files with Space first.")) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s) && BarOnName(s, 5); })) << s.Screen();
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();

  // An area without files: the plain notice.
  s.Send(Down + "\r");
  ASSERT_TRUE(s.WaitUntil([&] { return PageDrawn(s, "List files"); })) << s.Screen();
  EXPECT_NE(s.Screen().find("are not set up on this board."), std::string::npos) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send(Escape + Escape);
  EXPECT_EQ(s.WaitForExit(10s), 0);

  const std::string log = Log();
  EXPECT_NE(log.find("\"data\":\"+3 /X 2\"}"), std::string::npos) << log;
  EXPECT_NE(log.find("\"note\":\"area 3 is not one the caller may see: passed over\"}"),
            std::string::npos);
  EXPECT_NE(log.find("\"note\":\"the word \\\"/X\\\" names no area: passed over\"}"),
            std::string::npos);
  EXPECT_EQ(log.find("\"area\":3,"), std::string::npos);
}

TEST_F(FileLibrary, AProgramMappedToTheFunctionStillWins) {
  const std::string script = dir.path + "/lister";
  // The script's read keeps it running until Enter, so its output stays on the screen long enough
  // to be checked.
  WriteBytes(script, "#!/bin/sh\nprintf 'MAPPED LISTER %s\\n' \"$1\"\nread line\n");
  chmod(script.c_str(), 0755);
  // {data} is replaced by the function's data text, here the area number, which the script prints
  // as its first argument: "MAPPED LISTER 1".
  WriteBytes(dir.path + "/host.ini", "[Functions]\n31 = " + script + " {data}\n");
  auto session = Start({"--config", dir.path + "/host.ini"});
  PtySession& s = *session;
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("MAPPED LISTER 1") != std::string::npos; }))
      << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  // Edit tags is still the host's own.
  s.Send("e");
  ASSERT_TRUE(s.WaitUntil([&] { return BatchDrawn(s); })) << s.Screen();
  EXPECT_NE(s.Row(23).find("Your batch is empty"), std::string::npos) << s.Row(23);
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send(Escape + Escape);
  EXPECT_EQ(s.WaitForExit(10s), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("\"event\":\"program\",\"function\":31"), std::string::npos) << log;
  // The mapped program replaces the built-in listing entirely; a listing record here would mean
  // that both had run.
  EXPECT_EQ(log.find("\"event\":\"listing\""), std::string::npos) << log;
}

// Runs without the fixture, on the board that --demo supplies. The temporary directory is declared
// before the session, so it is destroyed after it.
TEST(DemoFileLibrary, TheDemoBoardListsRealFiles) {
  TempDir tmp;
  PtySession::Launch launch;
  launch.arguments = {"--demo", "--charset", "utf8"};
  launch.environment.push_back("TMPDIR=" + tmp.path);
  PtySession s(launch);
  ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
  s.Send("\r");  // General Files & Documents: area 1, then area 2 on row 4
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send(Down + "\r");
  ASSERT_TRUE(s.WaitUntil([&] { return FileListDrawn(s); })) << s.Screen();
  EXPECT_NE(s.Row(1).find("Area 2: BBS Lists & Door Guides"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(4).rfind(" BBSLIST.TXT", 0), 0u) << s.Screen();
  EXPECT_NE(s.Row(23).find("Updated every month"), std::string::npos) << s.Row(23);
  EXPECT_EQ(s.Row(6).rfind(" FIDOLIST.ZIP     offline", 0), 0u) << s.Screen();
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  // The bar is still on area 2, and here two Downs are needed to reach area 4, since this board
  // shows an area between them.
  s.Send(Down + Down + "\r");  // area 4: a file on disk that the listing lacks comes last
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Row(1).find("Area 4:") != std::string::npos && FileListDrawn(s);
  })) << s.Screen();
  EXPECT_EQ(s.Row(6).rfind(" README.1ST", 0), 0u) << s.Screen();
  s.Send(Escape);
  ASSERT_TRUE(s.WaitUntil([&] { return InAreaList(s); })) << s.Screen();
  s.Send(Escape + Escape);
  EXPECT_EQ(s.WaitForExit(10s), 0);
}

// The help the caller reads with H says what Space does in a file list: it tags and moves the
// bar down, as it does there.
TEST(DemoFileLibrary, TheHelpSaysThatSpaceInAFileListTagsAndMovesDown) {
  TempDir tmp;
  PtySession::Launch launch;
  launch.arguments = {"--demo", "--charset", "utf8"};
  launch.environment.push_back("TMPDIR=" + tmp.path);
  PtySession s(launch);
  ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
  s.Send("h");
  ASSERT_TRUE(s.WaitForText(24, "More (1/2)")) << s.Screen();
  s.Send("\r");  // its second page
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Screen().find("tag or untag the file for your batch and go down a row") !=
           std::string::npos;
  })) << s.Screen();
  EXPECT_NE(s.Screen().find("In a file list"), std::string::npos) << s.Screen();
}

}  // namespace
}  // namespace quibe::testing
