/*
 * Drives a door session of quibe through a pseudo-terminal, as a caller would with keys and a
 * Zmodem sender. SetUp builds the board, StartCaller writes the drop file and prepares the launch,
 * and Upload and Quit then work through the menus. Before a key is sent, the screen it belongs to
 * is usually awaited, so calls follow the order of the screens. The drop file and stderr carry the
 * node number, which lets two nodes run at once, while the log is shared.
 */
#include "tests/terminal/program/upload_caller.h"

#include <sys/stat.h>

#include <chrono>

#include "board/board_description.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

using namespace std::chrono_literals;

void UploadCallerTest::SetUp() {
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(board_, "board.ini", dir.path, error)) << error;
  for (const std::string& d : {uploads, callerFiles}) mkdir(d.c_str(), 0755);
}

std::unique_ptr<PtySession> UploadCallerTest::StartCaller(const Caller& caller) {
  const std::string node = std::to_string(caller.node);
  const std::string drop = dir.path + "/DOOR32." + node;
  WriteBytes(drop, "0\r\n0\r\n0\r\nTest BBS\r\n1\r\n" + caller.realName + "\r\n" + caller.alias +
                       "\r\n50\r\n1440\r\n1\r\n" + node + "\r\n");
  PtySession::Launch launch;
  launch.arguments = {"--system-dir",
                      dir.path,
                      "--module",
                      dir.path + "/QUIBE",
                      "--log",
                      LogPath(),
                      "--node",
                      node,
                      "--upload-area",
                      std::to_string(uploadArea_),
                      "--idle-timeout",
                      "0",
                      "--dropfile",
                      drop,
                      "--charset",
                      "utf8",
                      "--",
                      "-a"};
  launch.stderrPath = dir.path + "/stderr" + node;
  for (const std::string& variable : caller.environment) launch.environment.push_back(variable);
  if (caller.clockRate != nullptr) {
    launch.environment.push_back(std::string("QUIBE_CLOCK_RATE=") + caller.clockRate);
  }
  if (!caller.config.empty()) {
    WriteBytes(dir.path + "/quibe-host.ini", caller.config);
    // Put in front because options added at the end would land behind the "--" separator.
    launch.arguments.insert(launch.arguments.begin(), {"--config", dir.path + "/quibe-host.ini"});
  }
  return std::make_unique<PtySession>(launch);
}

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// that.
void UploadCallerTest::Upload(PtySession& caller, std::vector<std::string> files, int senderExit) {
  ASSERT_TRUE(caller.WaitUntil([&] { return Contains(caller.Screen(), "(Transfer)"); }))
      << caller.Screen();
  caller.Send("t");
  ASSERT_TRUE(caller.WaitUntil([&] { return Contains(caller.Screen(), "Transfer files:"); }));
  caller.Send("u");
  std::size_t start = std::string::npos;
  ASSERT_TRUE(caller.WaitUntil(
      [&] {
        start = FindZmodemStart(caller.Transcript(), 0, false);
        return start != std::string::npos;
      },
      20s))
      << caller.Screen();
  files.insert(files.begin(), {"sz", "--binary"});
  // The transfer's opening bytes have already been read from the terminal, so the peer is given
  // them here: with start 500 in a transcript of 520 bytes, the last 20.
  const PeerRun run{files, callerFiles, false, caller.Transcript().substr(start)};
  const int exit =
      RunZmodemPeer(caller.Line(), run, [&](std::string_view bytes) { caller.Absorb(bytes); });
  if (senderExit == 0) {
    EXPECT_EQ(exit, 0);
  } else {
    // Which failure code was expected isn't compared, but a negative result fails too.
    EXPECT_GT(exit, 0);
  }
}

bool UploadCallerTest::WaitForScreen(PtySession& caller, std::string_view text) {
  return caller.WaitUntil([&] { return Contains(caller.Screen(), text); });
}

void UploadCallerTest::Quit(PtySession& caller) {
  caller.Send("\r");
  // Escape must wait for the screen that Return leads to.
  ASSERT_TRUE(WaitForScreen(caller, "(Space)")) << caller.Screen();
  caller.Send("\x1b");
  EXPECT_EQ(caller.WaitForExit(10s), 0);
}

}  // namespace quibe::testing
