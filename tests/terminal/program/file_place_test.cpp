// A caller keeps his place in a file list: after a download that is sent, one he backs out of
// at its first screen, and after looking at a file's description, he is in the same list on
// the same page with the same file highlighted.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/program/section_board.h"

namespace quibe::testing {
namespace {

const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";

std::string Two(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Page 2 of the 45 files (F21 to F40) with F25 highlighted, on row 7.
bool OnPageTwoAtF25(PtyCaller& c) {
  return c.WaitUntil(
      [&] {
        return c.session.Row(24).find("Batch:") != std::string::npos &&
               c.session.Row(3).rfind(" F21.TXT", 0) == 0 && BarRow(c) == 7 &&
               c.session.Row(7).find("F25.TXT") != std::string::npos;
      },
      std::chrono::seconds(20));
}

TEST(FilePlace, AfterADownloadSentOrEscapedAndAfterDetailsTheListIsWhereHeLeftIt) {
  SectionBoard board;
  ASSERT_EQ(board.failure, "");
  for (int i = 1; i <= 45; ++i) {
    board.Put(1, "F" + Two(i) + ".TXT", std::string(100u + i, 'x'), "File number " + Two(i));
  }
  const std::string listing = ReadBytes(board.Folder(1) + "/FILES.BBS");
  auto caller = board.Start();
  PtyCaller& c = *caller;
  c.Send("\r");
  ASSERT_TRUE(Await(c, "F01.TXT"));
  ASSERT_TRUE(Await(c, " new)"));  // the title's count may follow the first page
  // Every file is new to a caller without a last call: made today, within NewDays.
  EXPECT_NE(c.session.Row(1).find("Area 1: Library  (45 files, 45 new)"), std::string::npos)
      << c.Screen();
  c.Send(Right + Down + Down + Down + " ");  // tags F24 and moves on to F25
  ASSERT_TRUE(Await(c, "Batch: 1 file"));
  ASSERT_TRUE(OnPageTwoAtF25(c)) << c.Screen();

  // Escape at the download's first screen: nothing sent, the batch kept.
  c.Send("d");
  ASSERT_TRUE(Await(c, "1 file, 124 bytes"));
  c.Send("\x1b");
  ASSERT_TRUE(OnPageTwoAtF25(c)) << c.Screen();
  EXPECT_NE(c.session.Row(24).find("Batch: 1 file"), std::string::npos) << c.Screen();

  // A description looked at.
  c.Send("\r");
  ASSERT_TRUE(Await(c, "File number 25"));
  ASSERT_TRUE(Await(c, "to continue"));
  c.Send("\r");
  ASSERT_TRUE(OnPageTwoAtF25(c)) << c.Screen();

  // Sent: F24 reaches the caller and leaves the batch; the list is as he left it.
  c.Send("d");
  ASSERT_TRUE(Await(c, "1 file, 124 bytes"));
  c.Send("\r");
  EXPECT_EQ(c.Transfer({"rz", "--binary", "--keep-uppercase"}, board.callerFiles, true), 0);
  EXPECT_EQ(ReadBytes(board.callerFiles + "/F24.TXT"), std::string(124, 'x'));
  ASSERT_TRUE(Await(c, "F24.TXT  sent"));
  c.Send("\r");
  ASSERT_TRUE(OnPageTwoAtF25(c)) << c.Screen();
  EXPECT_NE(c.session.Row(24).find("Batch: 0 files"), std::string::npos) << c.Screen();
  // The download is counted in the host's own record, shown in the list; the listing is the
  // sysop's as it was.
  EXPECT_NE(c.session.Row(6).find("F24.TXT              124 2027"), std::string::npos);
  EXPECT_NE(c.session.Row(6).find("[1] File number 24"), std::string::npos) << c.Screen();
  EXPECT_EQ(c.session.Row(7).find("["), std::string::npos) << c.Screen();
  EXPECT_EQ(ReadBytes(board.dir.path + "/QUIBE.DLC"), "1 1 F24.TXT\n");
  EXPECT_EQ(ReadBytes(board.Folder(1) + "/FILES.BBS"), listing);

  // Escape leaves the list for the area list, and the session ends from there.
  c.Send("\x1b");
  ASSERT_TRUE(Await(c, "(Transfer)"));
  c.Send("\x1b");
  EXPECT_EQ(c.session.WaitForExit(std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace quibe::testing
