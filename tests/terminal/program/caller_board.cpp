/*
 * Builds a two-area board in a temporary folder, and walks a caller through its menus. Each key is
 * sent only once the text of the expected screen has come, so the walks depend on their starting
 * screen: TagAndDownload, the transfer itself, LeaveDownload, then StartUpload. A missing screen
 * ends the walk with false.
 */
#include "tests/terminal/program/caller_board.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "board/board_description.h"

namespace quibe::testing {

namespace {

constexpr const char* Board =
    "[group 1]\nname = Line Files\n"
    "[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

// A fixed seed gives the same bytes on every run.
std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// ADD_FAILURE records the failure without leaving the function, so callers must stop on false
// themselves.
bool Await(RemoteCaller& caller, std::string_view text) {
  if (caller.WaitForScreen(text, std::chrono::seconds(30))) return true;
  ADD_FAILURE() << "no \"" << text << "\" on the screen:\n" << caller.Screen();
  return false;
}

}  // namespace

CallerBoard::CallerBoard() {
  if (!board::BuildBoardFiles(Board, "board.ini", dir.path, failure)) return;
  for (const std::string& d : {downloads, uploads, callerFiles}) mkdir(d.c_str(), 0755);
  // TagAndDownload waits for "70,000 bytes", so this size and that text change together.
  WriteBytes(downloads + "/HEXVIEW.ZIP", Random(70000, 1));
  WriteBytes(downloads + "/FILES.BBS", "HEXVIEW.ZIP  A hex viewer\r\n");
  WriteBytes(uploads + "/FILES.BBS", "");
  WriteBytes(callerFiles + "/RACE.ZIP", Random(40000, 2));
}

std::vector<std::string> CallerBoard::Words(std::vector<std::string> more) const {
  std::vector<std::string> words = {"--system-dir", dir.path, "--module",      dir.path + "/QUIBE",
                                    "--log",        log,      "--upload-area", "2"};
  // The additions go last, so a "--" among them cannot cut off the board's own options.
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

bool TagAndDownload(RemoteCaller& c) {
  if (!Await(c, "(Space)")) return false;
  c.Send("\r");
  if (!Await(c, "HEXVIEW.ZIP")) return false;
  c.Send(" ");
  if (!Await(c, "Batch: 1 file")) return false;
  c.Send("d");
  if (!Await(c, "1 file, 70,000 bytes")) return false;
  // Returns without waiting for the transfer, which the test runs next.
  c.Send("\r");
  return true;
}

bool LeaveDownload(RemoteCaller& c) {
  c.Send("\r");
  // An empty batch shows that the file sent is no longer tagged.
  if (!Await(c, "Batch: 0 files")) return false;
  if (!Await(c, "HEXVIEW.ZIP")) return false;
  c.Send("\x1b");
  return Await(c, "(Transfer)");
}

bool StartUpload(RemoteCaller& c) {
  if (!Await(c, "(Transfer)")) return false;
  c.Send("t");
  if (!Await(c, "Transfer files:")) return false;
  c.Send("u");
  return true;
}

}  // namespace quibe::testing
