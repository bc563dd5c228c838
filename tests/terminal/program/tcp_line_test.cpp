// The real program with its caller on a TCP connection, as a telnet server hands it over: a
// page change reaches the caller in one piece, so no part of it waits for the caller's
// acknowledgement of the part before.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <array>
#include <chrono>
#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/socket_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

const std::string Down = "\x1b[B";
const std::string Right = "\x1b[C";
const std::string Left = "\x1b[D";
constexpr int Blue = 4;

using Rows = std::array<std::string, VtermScreen::Rows>;

Rows TextOf(const VtermScreen& screen) {
  Rows rows;
  for (int row = 1; row <= VtermScreen::Rows; ++row) rows[row - 1] = screen.Row(row);
  return rows;
}

TEST(TcpLine, APageChangeComesInOneRead) {
  TempDir dir;
  const std::string door32 = dir.path + "/DOOR32.SYS";
  WriteBytes(door32, "2\r\n5\r\n0\r\nBBS\r\n1\r\nJane\r\nJane\r\n10\r\n30\r\n1\r\n1\r\n");
  SocketSession::Launch launch{{"--demo", "--dropfile", door32, "--", "-a"}, dir.path + "/stderr"};
  launch.overTcp = true;
  SocketSession s(launch);
  const auto shows = [&](std::string_view text) {
    return s.WaitUntil([&] { return s.Screen().Screen().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("(Groups)")) << s.Screen().Screen() << ReadBytes(dir.path + "/stderr");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().Cell(1, 3).background == Blue; }));
  const Rows first = TextOf(s.Screen());
  // The next page as it stands once all of it has come: the bar's move after it arrives
  // behind it.
  s.Send(Right + Down);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().Cell(1, 4).background == Blue; }))
      << s.Screen().Screen();
  const Rows next = TextOf(s.Screen());
  ASSERT_NE(next, first) << "the demo's list has no second page";
  s.Send(Left);
  ASSERT_TRUE(s.WaitUntil([&] { return TextOf(s.Screen()) == first; })) << s.Screen().Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().Cell(1, 3).background == Blue; }));

  for (int round = 0; round < 3; ++round) {
    s.Send(Right);
    const std::size_t size = s.ReadOnce();
    EXPECT_EQ(TextOf(s.Screen()), next)
        << "round " << round << ": the first read held " << size << " bytes of the page:\n"
        << s.Screen().Screen();
    s.Send(Left);
    ASSERT_TRUE(s.WaitUntil([&] { return TextOf(s.Screen()) == first; })) << s.Screen().Screen();
    ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().Cell(1, 3).background == Blue; }));
  }
}

}  // namespace

}  // namespace quibe::testing
