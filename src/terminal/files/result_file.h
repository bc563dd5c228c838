#pragma once

#include <string>

#include "host/host.h"

namespace quibe::terminal {

// The chooser's answer for BBS scripts, written when the run ends:
//   FileGroup=N
//   FileArea=N
//   OptionFlags=N
// the caller's record as the module left it.

// Empties the file at the start of the run, so that a run that ends without writing it
// leaves no stale answer, and finds out early whether it can be written.
bool PrepareResultFile(const std::string& path, std::string& error);

bool WriteResultFile(const std::string& path, const UserRecord& user, std::string& error);

}  // namespace quibe::terminal
