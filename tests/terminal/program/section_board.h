#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/remote_caller.h"

namespace quibe::testing {

// A board for the file section's end-to-end tests: area 1, "Library", holds the files the
// test puts there and lists them in its FILES.BBS in that order; area 2, "More", is empty
// until the test fills it. The caller is a remote one on a pseudo-terminal (a door line with
// its node, so downloads go over ZMODEM) and his own folder takes what rz receives.
struct SectionBoard {
  SectionBoard();

  // A file of the area (1 or 2) with its listing line, after those put there before.
  void Put(int area, const std::string& name, const std::string& bytes,
           const std::string& description);
  // The area's file dated (its access and change times) that many seconds after 1970.
  void Date(int area, const std::string& name, time_t seconds) const;
  // The caller in the area list, quibe started with more options (before the module's words).
  std::unique_ptr<PtyCaller> Start(std::vector<std::string> more = {}) const;

  std::string Folder(int area) const { return dir.path + (area == 1 ? "/lib" : "/more"); }
  std::string Log() const { return ReadBytes(log); }

  TempDir dir;
  std::string callerFiles = dir.path + "/caller";
  std::string log = dir.path + "/quibe.log";
  std::string failure;  // why the board could not be built; empty when it was
};

// A DOOR.SYS of all its 52 lines for the caller "Jane Doe": his line speed, his minutes left
// and the date of his last call (MM/DD/YY).
std::string DoorSys(int bitsPerSecond, int minutesLeft, const std::string& lastCall);

// Waits for text on the caller's screen; false, with the screen in the test's failures,
// when it does not come.
bool Await(PtyCaller& caller, std::string_view text);
// The row (from 1) on which the highlight bar lies in a file list; 0 when none does.
int BarRow(const PtyCaller& caller);

}  // namespace quibe::testing
