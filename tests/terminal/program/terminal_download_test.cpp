// A download to a caller on a terminal, against the real quibe and the caller's real rz: sz
// writes to the caller's terminal itself, so the host copies none of the file's bytes, and
// the rest holds as through the relay: every byte arrives, the last of the protocol with them;
// a caller who cancels gets the result on a terminal in the modes it had; one who stops
// reading holds the node no longer than the idle time-out, and the program goes with him. A
// caller whose line the BBS says is slow gets sz's output through the relay, which sees each
// little he takes: he gets the whole file, and is still gone at the limit once he stops.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "tests/host/process_state.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t FileSize = 3000000;
const std::string ZmodemEnd =
    "**\x18"
    "B08";  // the sender's ZFIN

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// 3000000 as the screens write it, "3,000,000".
std::string Grouped(std::size_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

bool SameModes(const struct termios& a, const struct termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag;
}

// The device a process's descriptor is open on; nullopt when it is none (a socket, say).
std::optional<dev_t> DeviceOf(pid_t pid, int fd) {
  struct stat about = {};
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  if (stat(path.c_str(), &about) != 0 || !S_ISCHR(about.st_mode)) return std::nullopt;
  return about.st_rdev;
}

class TerminalDownload : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir received;
  std::string noise;

  void SetUp() override { MakeBoard(FileSize, 0); }

  // The area's one file, BIG.BIN, of `size` random bytes; the caller's line speed as the BBS
  // tells it (0: not told).
  void MakeBoard(std::size_t size, int bitsPerSecond) {
    std::mt19937 generator(11);
    noise.assign(size, '\0');
    for (char& c : noise) c = static_cast<char>(generator() & 0xFF);
    const std::string files = dir.path + "/dl";
    mkdir(files.c_str(), 0755);
    WriteBytes(files + "/BIG.BIN", noise);
    WriteBytes(files + "/FILES.BBS", "BIG.BIN      Noise\r\n");
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(
        "[group 1]\nname = Files\n[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n",
        "board.ini", dir.path, error))
        << error;
    WriteBytes(dir.path + "/DOOR32.SYS",
               "0\r\n0\r\n" + std::to_string(bitsPerSecond) +
                   "\r\nBBS\r\n1\r\nJane\r\nJane\r\n10\r\n600\r\n1\r\n1\r\n");
  }

  std::string Log() const { return dir.path + "/quibe.log"; }

  // A door caller on a pseudo-terminal; the session's clock `rate` times as fast.
  std::unique_ptr<PtySession> Start(int idleSeconds, int rate = 1) {
    PtySession::Launch launch;
    launch.arguments = {"--dropfile",
                        dir.path + "/DOOR32.SYS",
                        "--system-dir",
                        dir.path,
                        "--module",
                        dir.path + "/QUIBE",
                        "--idle-timeout",
                        std::to_string(idleSeconds),
                        "--charset",
                        "utf8",
                        "--log",
                        Log(),
                        "--",
                        "-a"};
    launch.stderrPath = dir.path + "/stderr";
    launch.environment.push_back("QUIBE_CLOCK_RATE=" + std::to_string(rate));
    return std::make_unique<PtySession>(launch);
  }

  // Tags the file, asks for the download and waits for sz's first header: the offset of the
  // transfer's start in what the session sent, npos when it never came.
  std::size_t StartDownload(PtySession& s) {
    const auto shows = [&](std::string_view text) {
      return s.WaitUntil([&] { return Contains(s.Screen(), text); });
    };
    EXPECT_TRUE(shows("(Space)")) << s.Screen() << ReadBytes(dir.path + "/stderr");
    s.Send("\r");
    EXPECT_TRUE(shows("BIG.BIN")) << s.Screen();
    s.Send(" d");
    EXPECT_TRUE(shows("1 file, " + Grouped(noise.size()) + " bytes")) << s.Screen();
    s.Send("\r");
    std::size_t start = std::string::npos;
    EXPECT_TRUE(s.WaitUntil(
        [&] {
          start = FindZmodemStart(s.Transcript(), 0, true);
          return start != std::string::npos;
        },
        20s));
    return start;
  }

  // The sz that quibe runs now (it waits for the caller's receiver); -1 when there is none.
  static pid_t Sender(const PtySession& s) {
    for (const pid_t child : ChildrenOf(s.Pid())) {
      if (ReadBytes("/proc/" + std::to_string(child) + "/comm") == "sz\n") return child;
    }
    return -1;
  }

  // The caller's rz; with readPiece, his line takes that many bytes every readPause.
  int Receive(PtySession& s, std::size_t start, std::size_t hangUpAfter = 0,
              std::size_t readPiece = 0,
              std::chrono::milliseconds readPause = std::chrono::milliseconds(0)) {
    PeerRun run{
        {"rz", "--binary"}, received.path, false, s.Transcript().substr(start), hangUpAfter};
    run.readPiece = readPiece;
    run.readPause = readPause;
    return RunZmodemPeer(s.Line(), run, [&](std::string_view bytes) { s.Absorb(bytes); });
  }
};

TEST_F(TerminalDownload, SzWritesToTheCallersTerminalItselfAndItsLastBytesArrive) {
  auto s = Start(300);
  const std::size_t start = StartDownload(*s);
  ASSERT_NE(start, std::string::npos) << s->Screen();
  const struct termios before = s->Modes();
  const pid_t sz = Sender(*s);
  ASSERT_NE(sz, -1);
  const std::optional<dev_t> line = DeviceOf(s->Pid(), 0);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(DeviceOf(sz, 1), line) << "sz's output is not the caller's terminal";
  EXPECT_EQ(Receive(*s, start), 0) << ReadBytes(Log()) << ReadBytes(dir.path + "/stderr");
  EXPECT_TRUE(ReadBytes(received.path + "/BIG.BIN") == noise);
  // sz's "OO" after its ZFIN, the protocol's last word: a terminal flushed as sz leaves would
  // have dropped it, and the caller's receiver would repeat its own end, CRs among it.
  const std::size_t end = s->Transcript().rfind(ZmodemEnd);
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(Contains(s->Transcript().substr(end), "OO"));
  ASSERT_TRUE(s->WaitUntil([&] { return Contains(s->Screen(), "BIG.BIN  sent"); }))
      << s->Screen() << ReadBytes(Log());
  EXPECT_TRUE(SameModes(s->Modes(), before));
  s->Send("\r\x1b\x1b");
  EXPECT_EQ(s->WaitForExit(10s), 0);
}

// The caller's receiver gives up part of the way and his terminal cancels: sz ends, the
// result says so, the terminal is in the session's modes, and the session goes on.
TEST_F(TerminalDownload, ACallerWhoCancelsGetsTheResultOnTheTerminalAsItWas) {
  auto s = Start(300);
  const std::size_t start = StartDownload(*s);
  ASSERT_NE(start, std::string::npos) << s->Screen();
  const struct termios before = s->Modes();
  EXPECT_EQ(Receive(*s, start, 200000), -2);
  s->Send(std::string(10, '\x18') + std::string(10, '\x08'));  // ZMODEM's cancel
  ASSERT_TRUE(
      s->WaitUntil([&] { return Contains(s->Screen(), "BIG.BIN  failed or cancelled"); }, 20s))
      << s->Screen() << ReadBytes(Log());
  EXPECT_TRUE(SameModes(s->Modes(), before));
  EXPECT_EQ(Sender(*s), -1);
  s->Send("\r");
  ASSERT_TRUE(s->WaitUntil([&] { return Contains(s->Screen(), "Batch: 1 file"); })) << s->Screen();
  s->Send("\x1b\x1b");
  EXPECT_EQ(s->WaitForExit(10s), 0);
}

// Thirty seconds of idle time on a clock thirty times as fast: a second with nothing taken
// ends the session as its own stalled writes do, and takes sz with it.
TEST_F(TerminalDownload, ACallerWhoStopsReadingHoldsTheNodeNoLongerThanTheIdleTimeOut) {
  auto s = Start(30, 30);
  const std::size_t start = StartDownload(*s);
  ASSERT_NE(start, std::string::npos) << s->Screen();
  const pid_t sz = Sender(*s);
  ASSERT_NE(sz, -1);
  // The caller's rz takes a part, then his client stops reading: sz streams on.
  EXPECT_EQ(Receive(*s, start, 200000), -2);
  s->StopReading();
  EXPECT_EQ(s->WaitForExit(20s), 1) << "still there after 20 s";
  EXPECT_NE(kill(sz, 0), 0) << "sz left running";
  EXPECT_TRUE(Contains(ReadBytes(Log()), "\"event\":\"end\",\"reason\":\"hangup\""))
      << ReadBytes(Log());
}

// A caller on a 300 bps modem behind the BBS's pseudo-terminal, scaled to a stall limit of half
// a second (15 seconds of idle time on a clock thirty times as fast): his line takes 40 bytes
// every 20 ms, little more than 1 KB a limit (as 300 bps takes 900 bytes in 30 s), of a file
// that sz cannot put whole into the terminal's buffers. He is receiving all along, so the
// download runs to its end and every byte arrives; the session goes on.
TEST_F(TerminalDownload, ASlowCallerWhoKeepsReadingGetsTheWholeFile) {
  MakeBoard(24000, 300);
  auto s = Start(15, 30);
  const std::size_t start = StartDownload(*s);
  ASSERT_NE(start, std::string::npos) << s->Screen();
  EXPECT_EQ(Receive(*s, start, 0, 40, 20ms), 0)
      << ReadBytes(Log()) << ReadBytes(dir.path + "/stderr");
  EXPECT_TRUE(ReadBytes(received.path + "/BIG.BIN") == noise);
  // sz ended well, and the session waited for the caller's keys again: here until its idle time
  // was up, as nothing presses one.
  EXPECT_TRUE(s->WaitForExit(20s).has_value());
  const std::string log = ReadBytes(Log());
  EXPECT_TRUE(Contains(log, "\"program\":\"sz\",\"exit\":0")) << log;
  EXPECT_TRUE(Contains(log, "\"event\":\"end\",\"reason\":\"idle\"")) << log;
}

// A slow caller, whose speed the BBS tells and whose download goes through the relay, who stops
// reading part of the way is still gone at the stall limit, as one whose speed is not told is
// (ACallerWhoStopsReadingHoldsTheNodeNoLongerThanTheIdleTimeOut).
TEST_F(TerminalDownload, ASlowCallerWhoStopsReadingHoldsTheNodeNoLongerThanTheStallLimit) {
  MakeBoard(200000, 300);
  auto s = Start(30, 30);
  const std::size_t start = StartDownload(*s);
  ASSERT_NE(start, std::string::npos) << s->Screen();
  const pid_t sz = Sender(*s);
  ASSERT_NE(sz, -1);
  EXPECT_EQ(DeviceOf(sz, 1), std::nullopt) << "sz's output is the caller's terminal";
  EXPECT_EQ(Receive(*s, start, 3000), -2);
  s->StopReading();
  EXPECT_EQ(s->WaitForExit(20s), 1) << "still there after 20 s";
  EXPECT_NE(kill(sz, 0), 0) << "sz left running";
  EXPECT_TRUE(Contains(ReadBytes(Log()), "\"event\":\"end\",\"reason\":\"hangup\""))
      << ReadBytes(Log());
}

}  // namespace

}  // namespace quibe::testing
