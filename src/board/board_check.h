#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace quibe::board {

// One thing the board check found: where, and a line saying what is wrong and what to do.
// An error is a fault callers meet (a folder that is not there, a colour that hides the
// names); a warning is a thing that works but likely not as the sysop meant.
struct Finding {
  std::string file;
  int line = 1;  // for FGROUPS.PB and FILECFG.PRO, the record's number
  bool error = false;
  std::string text;
};

// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT".
std::string FindingLine(const Finding& finding);

// The user the doors run as, whose rights on the areas' folders count.
struct DoorUser {
  std::string name;
  uid_t uid = 0;
  std::vector<gid_t> groups;
};

// The user of that name, or the one running the check when the name is empty; nothing when
// there is no such user.
std::optional<DoorUser> FindDoorUser(const std::string& name);

// Checks the board of a system directory as the doors will read it: FGROUPS.PB,
// FILECFG.PRO, QUIBELIB.INI, every set-up area's folder and listing, and the module
// settings at settingsPath (empty: QUIBE.INI in the system directory, when there is one).
// The folders' rights are weighed for user.
std::vector<Finding> CheckBoard(const std::string& systemDirectory, const DoorUser& user,
                                const std::string& settingsPath = "");

}  // namespace quibe::board
