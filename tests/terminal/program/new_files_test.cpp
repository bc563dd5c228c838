// What is new to a caller: files dated on or after his last call (the drop file's date, else
// Quibe's record of his calls) are marked, N shows them alone, and /NEW in the data text is
// the new-files scan over the areas named, showing only those with new files.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "tests/terminal/program/section_board.h"

namespace quibe::testing {
namespace {

const std::string Down = "\x1b[B";

constexpr time_t November1 = 1793491200;   // 2026-11-01 00:00 UTC
constexpr time_t December1 = 1796083200;   // 2026-12-01 00:00 UTC, the last call's day
constexpr time_t December15 = 1797292800;  // 2026-12-15 00:00 UTC

class NewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(board.failure, "");
    board.Put(1, "OLD.ZIP", "old", "Before the last call");
    board.Put(1, "NEW.ZIP", "new", "After the last call");
    board.Put(1, "SAMEDAY.TXT", "same", "On the day of the last call");
    board.Put(2, "OLDER.ZIP", "older", "Long before");
    board.Date(1, "OLD.ZIP", November1);
    board.Date(1, "NEW.ZIP", December15);
    board.Date(1, "SAMEDAY.TXT", December1);
    board.Date(2, "OLDER.ZIP", November1 - 86400 * 300);
    WriteBytes(board.dir.path + "/DOOR.SYS", DoorSys(28800, 60, "12/01/26"));
  }
  std::unique_ptr<PtyCaller> Start() {
    return board.Start({"--dropfile", board.dir.path + "/DOOR.SYS"});
  }
  // The row of the screen that names the file.
  static std::string RowOf(PtyCaller& c, std::string_view name) {
    for (int row = 3; row <= 22; ++row) {
      if (c.session.Row(row).find(name) != std::string::npos) return c.session.Row(row);
    }
    return "";
  }
  SectionBoard board;
};

TEST_F(NewFiles, FilesSinceTheDropFilesLastCallAreMarkedAndNShowsThemAlone) {
  auto caller = Start();
  PtyCaller& c = *caller;
  c.Send("\r");
  ASSERT_TRUE(Await(c, "SAMEDAY.TXT"));
  ASSERT_TRUE(Await(c, "Batch:"));
  ASSERT_TRUE(Await(c, " new)"));  // the title's count may follow the first page
  EXPECT_NE(c.session.Row(1).find("Area 1: Library  (3 files, 2 new)"), std::string::npos)
      << c.Screen();
  EXPECT_NE(RowOf(c, "NEW.ZIP").find("2026-12-15*After"), std::string::npos) << c.Screen();
  EXPECT_NE(RowOf(c, "SAMEDAY.TXT").find("2026-12-01*On"), std::string::npos) << c.Screen();
  EXPECT_NE(RowOf(c, "OLD.ZIP").find("2026-11-01 Before"), std::string::npos) << c.Screen();

  c.Send("n");
  ASSERT_TRUE(Await(c, "Area 1: Library, new"));
  ASSERT_TRUE(c.WaitUntil([&] { return RowOf(c, "OLD.ZIP").empty(); }, std::chrono::seconds(10)))
      << c.Screen();
  EXPECT_NE(c.session.Row(3).find("NEW.ZIP"), std::string::npos) << c.Screen();
  EXPECT_NE(c.session.Row(4).find("SAMEDAY.TXT"), std::string::npos) << c.Screen();
  c.Send("n");
  ASSERT_TRUE(Await(c, "OLD.ZIP"));
  EXPECT_EQ(c.session.Row(1).find(", new"), std::string::npos) << c.Screen();

  // An area with nothing new keeps its list and says so.
  c.Send("\x1b");
  ASSERT_TRUE(Await(c, "(Transfer)"));
  c.Send(Down + "\r");
  ASSERT_TRUE(Await(c, "OLDER.ZIP"));
  c.Send("n");
  ASSERT_TRUE(Await(c, "No file here is new since 2026-12-01."));
  EXPECT_NE(RowOf(c, "OLDER.ZIP").find("2026-01-05 Long"), std::string::npos) << c.Screen();
}

TEST_F(NewFiles, TheNewFilesScanListsOnlyTheAreasWithNewFiles) {
  WriteBytes(board.dir.path + "/QUIBE.INI", "[List]\nData=/NEW *\n");
  auto caller = Start();
  PtyCaller& c = *caller;
  c.Send(Down + "\r");  // "/NEW * 2": every area the caller may see
  ASSERT_TRUE(Await(c, "1 file area, new"));
  ASSERT_TRUE(Await(c, "Batch:"));
  EXPECT_NE(c.session.Row(3).find("    1  NEW.ZIP"), std::string::npos) << c.Screen();
  EXPECT_NE(c.session.Row(4).find("    1  SAMEDAY.TXT"), std::string::npos) << c.Screen();
  EXPECT_EQ(c.Screen().find("OLD"), std::string::npos) << c.Screen();
  EXPECT_EQ(board.Log().find("names no area"), std::string::npos) << board.Log();
  c.Send("\x1b");

  // Nothing new anywhere: one notice.
  ASSERT_TRUE(Await(c, "(Transfer)"));
  board.Date(1, "NEW.ZIP", November1);
  board.Date(1, "SAMEDAY.TXT", November1);
  c.Send("\r");
  ASSERT_TRUE(Await(c, "No file is new since 2026-12-01 in these areas."));
}

TEST_F(NewFiles, WithoutADateTheRecordOfTheCallersLastSessionDecides) {
  // DOOR32.SYS names the caller and gives no date. His first call knows none: NewDays.
  const std::string door32 = board.dir.path + "/DOOR32.SYS";
  WriteBytes(door32,
             "2\r\n0\r\n28800\r\nTest BBS\r\n1\r\nJane Doe\r\nJane\r\n10\r\n60\r\n1\r\n2\r\n");
  const time_t soon = std::time(nullptr) + 3600;  // after the first session's start
  board.Date(1, "NEW.ZIP", soon);
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second call" : "first call");
    auto caller = board.Start({"--dropfile", door32, "--new-days", "36500"});
    PtyCaller& c = *caller;
    c.Send("\r");
    ASSERT_TRUE(Await(c, "SAMEDAY.TXT"));
    ASSERT_TRUE(Await(c, "Batch:"));
    EXPECT_NE(RowOf(c, "NEW.ZIP").find("*After"), std::string::npos) << c.Screen();
    // The old file: new by NewDays first, and no longer once the record has his last call.
    EXPECT_EQ(RowOf(c, "OLD.ZIP").find("2026-11-01*Before") != std::string::npos, !second)
        << c.Screen();
    c.Send("\x1b");
    ASSERT_TRUE(Await(c, "(Transfer)"));
    c.Send("\x1b");
    EXPECT_EQ(c.session.WaitForExit(std::chrono::seconds(10)), 0);
    EXPECT_NE(ReadBytes(board.dir.path + "/QUIBE.NEW").find(" Jane\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace quibe::testing
