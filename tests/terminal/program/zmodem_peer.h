#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::testing {

// Where a ZMODEM transfer starts in what quibe sent, from `from` on, as callers' terminals
// spot it: a sender's first header (ZRQINIT, "**" ZDLE "B00") or a receiver's (ZRINIT,
// "**" ZDLE "B01"); npos when there is none yet.
std::size_t FindZmodemStart(const std::string& bytes, std::size_t from, bool sender);

// The caller's own ZMODEM program (lrzsz's rz or sz), run by the test as a caller's
// terminal runs it: its input and output relayed to the caller's end of the line, through
// telnet when the line speaks it (0xFF doubled going out, the host's IAC sequences taken
// out coming in).
struct PeerRun {
  std::vector<std::string> command;
  std::string directory;  // where it runs
  bool telnet = false;
  std::string replay;  // what the line sent already from the transfer's start on
  // When set: once this many bytes came from the line (a download) or went to it (an
  // upload), the peer is killed and the relay stops, as a caller dropping the line does.
  std::size_t hangUpAfter = 0;
  bool countIncoming = true;
  // When set: a slow caller, whose line takes at most readPiece bytes each readPause.
  std::size_t readPiece = 0;
  std::chrono::milliseconds readPause{0};
};

// Runs it until it ends (its exit status), it is killed by hangUpAfter (-2), or the
// deadline passes (killed; -1). Every byte read from the line goes to absorb as well, so
// the session's transcript holds it (the start of a next transfer among it).
int RunZmodemPeer(int line, const PeerRun& run, const std::function<void(std::string_view)>& absorb,
                  std::chrono::milliseconds deadline = std::chrono::seconds(60));

}  // namespace quibe::testing
