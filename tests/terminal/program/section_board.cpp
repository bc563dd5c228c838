/*
 * Builds a two-area board in a temporary directory, starts quibe on it for a caller on a
 * pseudo-terminal, and reads the caller's screen. The constructor lays out the folders and empty
 * listings that Put then appends to, so the order of Put calls is the listing order. Date works on
 * a file that Put has already written.
 */
#include "tests/terminal/program/section_board.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "board/board_description.h"

namespace quibe::testing {

namespace {

// The files values must match the folder names that Folder() returns.
constexpr const char* Board =
    "[group 1]\nname = Section Files\n"
    "[area 1]\nname = Library\ngroups = 1\nfiles = lib\n"
    "[area 2]\nname = More\ngroups = 1\nfiles = more\n";
constexpr int Blue = 4;

}  // namespace

SectionBoard::SectionBoard() {
  // On an error no folder is made, and failure holds the reason for the test to check.
  if (!board::BuildBoardFiles(Board, "board.ini", dir.path, failure)) return;
  for (const std::string& d : {Folder(1), Folder(2), callerFiles}) mkdir(d.c_str(), 0755);
  WriteBytes(Folder(1) + "/FILES.BBS", "");
  WriteBytes(Folder(2) + "/FILES.BBS", "");
}

void SectionBoard::Put(int area, const std::string& name, const std::string& bytes,
                       const std::string& description) {
  WriteBytes(Folder(area) + "/" + name, bytes);
  const std::string listing = Folder(area) + "/FILES.BBS";
  WriteBytes(listing, ReadBytes(listing) + name + "  " + description + "\r\n");
}

void SectionBoard::Date(int area, const std::string& name, time_t seconds) const {
  const std::string path = Folder(area) + "/" + name;
  const struct timespec dates[2] = {{seconds, 0}, {seconds, 0}};
  // A failed assertion leaves only this function; the test itself runs on.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), dates, 0), 0) << path;
}

std::unique_ptr<PtyCaller> SectionBoard::Start(std::vector<std::string> more) const {
  PtySession::Launch launch;
  launch.arguments = {"--system-dir", dir.path, "--module",  dir.path + "/QUIBE",
                      "--log",        log,      "--node",    "2",
                      "--level",      "10",     "--charset", "utf8"};
  launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
  // Options must come before "--", since what follows goes to the module.
  launch.arguments.insert(launch.arguments.end(), {"--", "-a"});
  launch.stderrPath = dir.path + "/stderr";
  // Fixes the zone so that dates do not depend on the machine's own.
  launch.environment.push_back("TZ=UTC");
  auto caller = std::make_unique<PtyCaller>(launch);
  Await(*caller, "(Space)");
  return caller;
}

std::string DoorSys(int bitsPerSecond, int minutesLeft, const std::string& lastCall) {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM1:";
  lines[1] = std::to_string(bitsPerSecond);
  lines[3] = "2";  // node
  lines[9] = "Jane Doe";
  lines[14] = "10";  // level
  lines[16] = lastCall;
  lines[17] = std::to_string(minutesLeft * 60);
  lines[18] = std::to_string(minutesLeft);
  lines[19] = "GR";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool Await(PtyCaller& caller, std::string_view text) {
  if (caller.WaitForScreen(text, std::chrono::seconds(20))) return true;
  ADD_FAILURE() << "no \"" << text << "\" on the screen:\n" << caller.Screen();
  return false;
}

int BarRow(const PtyCaller& caller) {
  // Column 3 of each row is sampled, and the topmost match wins.
  for (int row = 3; row <= 22; ++row) {
    if (caller.session.Cell(3, row).background == Blue) return row;
  }
  return 0;
}

}  // namespace quibe::testing
