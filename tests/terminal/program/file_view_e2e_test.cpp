// V in the file list shows what is inside a file: a zip's FILE_ID.DIZ and table of contents
// (made here with zip), a UTF-8 text's lines in the caller's character set, a note for
// anything else; Escape brings the caller back to the same file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/terminal/program/section_board.h"

namespace quibe::testing {
namespace {

const std::string Down = "\x1b[B";

TEST(FileViewE2e, AnArchiveATextAndABinaryEachShownAndTheListAsItWas) {
  SectionBoard board;
  ASSERT_EQ(board.failure, "");
  const std::string work = board.dir.path + "/work";
  mkdir(work.c_str(), 0755);
  WriteBytes(work + "/SETUP.EXE", std::string(4321, 's'));
  WriteBytes(work + "/FILE_ID.DIZ", "\x1b[1;33mSUPER TOOL\x1b[0m v2\r\nDoes everything\r\n");
  ASSERT_EQ(std::system(("cd '" + work +
                         "' && touch -d '2025-03-04 10:00 UTC' SETUP.EXE && zip -q ../TOOL.ZIP "
                         "SETUP.EXE FILE_ID.DIZ")
                            .c_str()),
            0);
  board.Put(1, "TOOL.ZIP", ReadBytes(board.dir.path + "/TOOL.ZIP"), "A tool");
  board.Put(1, "NOTES.TXT",
            "Gr\xc3\xbc\xc3\x9f"
            "e aus K\xc3\xb6ln\n\x1b[2Jsecond line\n",
            "Notes");
  board.Put(1, "DATA.BIN", std::string("\x00\x01\x02\x03", 4) + std::string(100, '\0'), "Data");
  auto caller = board.Start();
  PtyCaller& c = *caller;
  c.Send("\r");
  ASSERT_TRUE(Await(c, "DATA.BIN"));

  c.Send("v");
  ASSERT_TRUE(Await(c, "Archive: ZIP"));
  ASSERT_TRUE(Await(c, "to continue"));
  const std::string screen = c.Screen();
  EXPECT_NE(screen.find("SUPER TOOL v2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Does everything"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2 entries"), std::string::npos) << screen;
  EXPECT_NE(screen.find("       4321  2025-03-04  SETUP.EXE"), std::string::npos) << screen;
  EXPECT_NE(screen.find("FILE_ID.DIZ"), std::string::npos) << screen;
  c.Send("\x1b");
  ASSERT_TRUE(c.WaitUntil(
      [&] { return BarRow(c) == 3 && c.session.Row(24).find("Batch:") != std::string::npos; },
      std::chrono::seconds(10)))
      << c.Screen();

  c.Send(Down + "v");
  ASSERT_TRUE(Await(c, "Grüße aus Köln"));  // the caller's terminal is UTF-8
  ASSERT_TRUE(Await(c, "second line"));
  c.Send("\x1b");
  ASSERT_TRUE(c.WaitUntil([&] { return BarRow(c) == 4; }, std::chrono::seconds(10))) << c.Screen();

  c.Send(Down + "v");
  ASSERT_TRUE(Await(c, "neither an archive nor text"));
  c.Send("\x1b");
  ASSERT_TRUE(c.WaitUntil(
      [&] { return BarRow(c) == 5 && c.session.Row(24).find("Batch:") != std::string::npos; },
      std::chrono::seconds(10)))
      << c.Screen();
}

}  // namespace
}  // namespace quibe::testing
