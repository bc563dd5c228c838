// Quibe on a port with the machinery Unix has for it: Debian's systemd-socket-activate
// (--accept --inetd, as a socket unit of Accept=yes runs its service) starts a quibe for each
// caller; the test is the caller's telnet client, with the real rz and sz.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "terminal/line/charset_probe.h"
#include "tests/terminal/program/activated_listener.h"
#include "tests/terminal/program/caller_board.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(SocketActivation, ACallerOnThePortDownloadsAndUploadsAndTheLogNamesWhereFrom) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  ActivatedListener listener(
      {board.Words({"--telnet", "--", "-a"}), {}, board.dir.path + "/stderr"});
  ASSERT_TRUE(listener.Running());
  const int connection = listener.Connect();
  ASSERT_NE(connection, -1);
  const int callerPort = ActivatedListener::LocalPort(connection);
  TelnetCaller caller(connection);
  ASSERT_TRUE(TagAndDownload(caller));
  EXPECT_EQ(caller.Transfer({"rz", "--binary", "--keep-uppercase"}, board.callerFiles, true), 0)
      << caller.Screen();
  EXPECT_TRUE(ReadBytes(board.callerFiles + "/HEXVIEW.ZIP") ==
              ReadBytes(board.downloads + "/HEXVIEW.ZIP"));
  ASSERT_TRUE(caller.WaitForScreen("HEXVIEW.ZIP  sent")) << caller.Screen();
  ASSERT_TRUE(LeaveDownload(caller));
  ASSERT_TRUE(StartUpload(caller));
  EXPECT_EQ(caller.Transfer({"sz", "--binary", "RACE.ZIP"}, board.callerFiles, false), 0)
      << caller.Screen();
  ASSERT_TRUE(caller.WaitForScreen("Describe RACE.ZIP:")) << caller.Screen();
  caller.Send("From the port\r");
  ASSERT_TRUE(caller.WaitForScreen("thank you")) << caller.Screen();
  EXPECT_TRUE(ReadBytes(board.uploads + "/RACE.ZIP") == ReadBytes(board.callerFiles + "/RACE.ZIP"));
  EXPECT_EQ(ReadBytes(board.uploads + "/FILES.BBS"), "RACE.ZIP     From the port\r\n");
  caller.Send("\r\x1b");
  EXPECT_TRUE(caller.session.WaitForClose(30s)) << caller.Screen();
  EXPECT_FALSE(Contains(caller.Transcript(), board.dir.path));
  const std::string log = board.Log();
  EXPECT_TRUE(Contains(log, "\"event\":\"start\",\"address\":\"127.0.0.1\",\"port\":" +
                                std::to_string(callerPort) + "}"))
      << log;
  EXPECT_TRUE(Contains(log, "\"event\":\"end\",\"reason\":\"normal\"")) << log;
}

TEST(SocketActivation, TheAddressSystemdPassesIsTheOneLogged) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  ActivatedListener listener({board.Words({"--telnet", "--", "-a"}),
                              {"REMOTE_ADDR=2001:db8::7", "REMOTE_PORT=50412"},
                              board.dir.path + "/stderr"});
  ASSERT_TRUE(listener.Running());
  TelnetCaller caller(listener.Connect());
  ASSERT_TRUE(caller.WaitForScreen("(Space)")) << caller.Screen();
  caller.Send("\x1b");
  EXPECT_TRUE(caller.session.WaitForClose(30s)) << caller.Screen();
  const std::string log = board.Log();
  EXPECT_TRUE(Contains(log, "\"event\":\"start\",\"address\":\"2001:db8::7\",\"port\":50412}"))
      << log;
}

TEST(SocketActivation, ACallersCharsetIsAskedOfHisTerminalNotTakenFromTheServersLocale) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  // The server's locale names UTF-8; the caller's terminal is a BBS one, of code page 437.
  ActivatedListener listener(
      {board.Words({"--telnet", "--", "-a"}), {"LANG=C.UTF-8"}, board.dir.path + "/stderr"});
  ASSERT_TRUE(listener.Running());
  TelnetCaller caller(listener.Connect());
  ASSERT_TRUE(caller.WaitForScreen("(Space)")) << caller.Screen();
  EXPECT_TRUE(Contains(caller.Transcript(), terminal::CharsetProbeRequest()));
  // The frame's lines are code page 437's, not UTF-8's bytes read as three characters each.
  EXPECT_TRUE(Contains(caller.Screen(), "\u2500\u2500\u2500")) << caller.Screen();
  EXPECT_FALSE(Contains(caller.Screen(), "\u0393\u00f6")) << caller.Screen();
  caller.Send("\x1b");
  EXPECT_TRUE(caller.session.WaitForClose(30s)) << caller.Screen();
}

}  // namespace

}  // namespace quibe::testing
