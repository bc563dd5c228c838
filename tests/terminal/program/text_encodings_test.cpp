// The real quibe on a board whose help file, listing and file names are in UTF-8 (as Linux
// writes them) beside one in code page 437 (as DOS wrote them), for a CP437 caller and a
// UTF-8 caller: both read the same letters, and what CP437 lacks by its stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Files\n\n"
    "[area 1]\nname = Linux\ngroups = 1\nfiles = linux\n\n"
    "[area 2]\nname = DOS\ngroups = 1\nfiles = dos\n";

// A help file, a listing and a name in UTF-8, and a listing in code page 437.
void MakeBoard(const std::string& dir, const std::string& helpText) {
  WriteBytes(dir + "/board.ini", Board);
  std::filesystem::create_directories(dir + "/linux");
  std::filesystem::create_directories(dir + "/dos");
  WriteBytes(dir + "/linux/caf\xc3\xa9-menu.txt", "menu\n");
  WriteBytes(dir + "/linux/FILES.BBS",
             "caf\xc3\xa9-menu.txt  Men\xc3\xba du caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac 3\n");
  WriteBytes(dir + "/dos/NOTE.TXT", "note\n");
  WriteBytes(dir + "/dos/FILES.BBS", "NOTE.TXT     Caf\x82 au lait\n");
  WriteBytes(dir + "/QUIBE.HLP", helpText);
  const std::string build = "'" QUIBE_BUILD_ROOT "/tools/quibe-catalog' build '" + dir +
                            "/board.ini' '" + dir + "' 2>/dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0);
}

struct Caller {
  const char* charset;
  bool utf8Terminal;
};

class TextEncodings : public ::testing::TestWithParam<Caller> {};

TEST_P(TextEncodings, UtfEightTextsReadAsTheirLettersBesideCodePage437Ones) {
  for (const std::string& help :
       {std::string("Help \xe2\x80\x94 caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d\n"),
        std::string("Help - caf\x82 \"quoted\"\n")}) {
    SCOPED_TRACE(help);
    TempDir dir;
    MakeBoard(dir.path, help);
    PtySession::Launch launch;
    launch.arguments = {"--system-dir",      dir.path,    "--module",
                        dir.path + "/QUIBE", "--charset", GetParam().charset};
    launch.utf8 = GetParam().utf8Terminal;
    PtySession s(launch);
    ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
    s.Send("H");  // the help file
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Screen().find("Help - caf\xc3\xa9 \"quoted\"") != std::string::npos;
    })) << s.Screen();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
    s.Send("\r");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Row(24).find("(Space)") != std::string::npos; }))
        << s.Screen();
    s.Send("\r");  // area 1: the UTF-8 listing and name
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Screen().find("caf\xc3\xa9-menu.txt") != std::string::npos &&
             s.Screen().find("Men\xc3\xba du caf\xc3\xa9 - ? 3") != std::string::npos;
    })) << s.Screen();
    EXPECT_EQ(s.Screen().find("offline"), std::string::npos) << s.Screen();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Row(2).find("(File areas)") != std::string::npos &&
             s.Row(24).find("(Space)") != std::string::npos;
    })) << s.Screen();
    s.Send("\x1b[B\r");  // area 2: the CP437 listing, as it always was
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Screen().find("Caf\xc3\xa9 au lait") != std::string::npos;
    })) << s.Screen();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitUntil([&] {
      return s.Row(2).find("(File areas)") != std::string::npos &&
             s.Row(24).find("(Space)") != std::string::npos;
    })) << s.Screen();
    s.Send("\x1b\x1b");
    EXPECT_EQ(s.WaitForExit(10s), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothCharsets, TextEncodings,
                         ::testing::Values(Caller{"cp437", false}, Caller{"utf8", true}),
                         [](const auto& test) { return std::string(test.param.charset); });

}  // namespace
}  // namespace quibe::testing
