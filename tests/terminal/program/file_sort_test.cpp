// S in the file list shows it by name, newest first, largest first and as listed again, the
// highlighted file kept; the order chosen holds for the session's other lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/terminal/program/section_board.h"

namespace quibe::testing {
namespace {

const std::string Down = "\x1b[B";

// The list's rows 3 to 6 as their first words, and the title.
std::string Rows(PtyCaller& c) {
  std::string rows;
  for (int row = 3; row <= 6; ++row) {
    const std::string text = c.session.Row(row);
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    rows += text.substr(start, text.find(' ', start) - start) + "|";
  }
  return rows;
}

bool Shows(PtyCaller& c, std::string_view title, const std::string& rows, int bar) {
  return c.WaitUntil(
      [&] {
        return c.session.Row(1).find(title) != std::string::npos && Rows(c) == rows &&
               BarRow(c) == bar && c.session.Row(24).find("Batch:") != std::string::npos;
      },
      std::chrono::seconds(10));
}

TEST(FileSort, TheKeyCyclesTheOrdersKeepingTheFileAndTheChoiceHoldsForTheSession) {
  SectionBoard board;
  ASSERT_EQ(board.failure, "");
  WriteBytes(board.Folder(1) + "/FILES.BBS", "-- Tools --\r\n");
  board.Put(1, "C.ARC", std::string(200, 'c'), "Middle");
  board.Put(1, "a.txt", std::string(100, 'a'), "Newest and smallest");
  board.Put(1, "B.ZIP", std::string(300, 'b'), "Oldest and largest");
  board.Date(1, "C.ARC", 1600000000);
  board.Date(1, "a.txt", 1700000000);
  board.Date(1, "B.ZIP", 1500000000);
  board.Put(2, "Z.TXT", std::string(10, 'z'), "Small");
  board.Put(2, "Y.TXT", std::string(20, 'y'), "Large");
  auto caller = board.Start();
  PtyCaller& c = *caller;
  c.Send("\r");
  ASSERT_TRUE(Shows(c, "Area 1: Library", "--|C.ARC|a.txt|B.ZIP|", 4)) << c.Screen();
  c.Send(Down + "s");  // a.txt highlighted
  ASSERT_TRUE(Shows(c, "Area 1: Library, by name", "a.txt|B.ZIP|C.ARC||", 3)) << c.Screen();
  c.Send("s");
  ASSERT_TRUE(Shows(c, "Area 1: Library, newest first", "a.txt|C.ARC|B.ZIP||", 3)) << c.Screen();
  c.Send("s");
  ASSERT_TRUE(Shows(c, "Area 1: Library, largest first", "B.ZIP|C.ARC|a.txt||", 5)) << c.Screen();
  c.Send("s");
  ASSERT_TRUE(Shows(c, "Area 1: Library", "--|C.ARC|a.txt|B.ZIP|", 5)) << c.Screen();
  EXPECT_EQ(c.session.Row(1).find("Library, "), std::string::npos) << c.Screen();

  // Largest first, then another area: shown largest first too.
  c.Send("sss\x1b");
  ASSERT_TRUE(Await(c, "(Transfer)"));
  c.Send(Down + "\r");
  ASSERT_TRUE(Shows(c, "Area 2: More, largest first", "Y.TXT|Z.TXT|||", 3)) << c.Screen();
}

}  // namespace
}  // namespace quibe::testing
