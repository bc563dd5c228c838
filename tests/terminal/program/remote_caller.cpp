/*
 * Finds where quibe's side of a transfer starts in the transcript, runs the caller's Zmodem
 * program from there, and remembers how far to skip for the next one.
 */
#include "tests/terminal/program/remote_caller.h"

namespace quibe::testing {

bool RemoteCaller::WaitForScreen(std::string_view text, std::chrono::milliseconds deadline) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, deadline);
}

int RemoteCaller::Transfer(std::vector<std::string> command, const std::string& directory,
                           bool download, std::chrono::milliseconds deadline) {
  std::size_t start = std::string::npos;
  const bool began = WaitUntil(
      [&] {
        start = FindZmodemStart(Transcript(), searchFrom_, download);
        return start != std::string::npos;
      },
      deadline);
  if (!began) return -1;
  // The bytes from the start on have already been read off the line, so the peer gets them here.
  PeerRun run{std::move(command), directory, Telnet(), Transcript().substr(start), 0, download};
  const int status = RunZmodemPeer(Line(), run, [this](std::string_view bytes) { Absorb(bytes); });
  // The next transfer starts after this one's end (the sender's ZFIN).
  const std::size_t end = Transcript().rfind(
      "**\x18"
      "B08");
  // With start 500, an end at 900 gives 901; an end at 300 belongs to an earlier transfer, so 501
  // keeps this start from matching again.
  searchFrom_ = end != std::string::npos && end > start ? end + 1 : start + 1;
  return status;
}

}  // namespace quibe::testing
