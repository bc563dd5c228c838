#pragma once

#include <string>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/remote_caller.h"

namespace quibe::testing {

// A board of two areas for callers' transfers: area 1 holds HEXVIEW.ZIP (70,000 bytes) to
// download, area 2 takes uploads; the caller's own folder holds RACE.ZIP to upload.
struct CallerBoard {
  CallerBoard();

  // The options that run quibe on it, its log included, and more after them.
  std::vector<std::string> Words(std::vector<std::string> more) const;
  std::string Log() const { return ReadBytes(log); }

  TempDir dir;
  std::string downloads = dir.path + "/dl";
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";
  std::string log = dir.path + "/quibe.log";
  std::string failure;  // why the board could not be built; empty when it was
};

// From the area list: HEXVIEW.ZIP tagged in area 1's list and its download begun. False, with
// the screen in the test's failures, when a screen on the way did not come.
bool TagAndDownload(RemoteCaller& caller);
// From a download's result screen: Enter, back in the file list the download began in, on
// HEXVIEW.ZIP and no longer tagged; then Escape to the area list.
bool LeaveDownload(RemoteCaller& caller);
// From the area list: Transfer, Upload.
bool StartUpload(RemoteCaller& caller);

}  // namespace quibe::testing
