#pragma once

#include <string>

#include "host/host.h"

namespace quibe::terminal {

// The chooser's answer for BBS scripts, written when the run ends:
//   FileGroup=N
//   FileArea=N
//   OptionFlags=N
// the caller's record as the module left it. Each write goes to a new file beside it that is
// then renamed over it, so the file is whole or not replaced, and a symbolic link planted
// under its name is replaced rather than followed. False with error set ("PATH: reason") when
// the text could not be written whole (a full disk, a file-size limit).

// Empties the file at the start of the run, so that a run that ends without writing it
// leaves no stale answer, and finds out early whether it can be written.
bool PrepareResultFile(const std::string& path, std::string& error);

bool WriteResultFile(const std::string& path, const UserRecord& user, std::string& error);

}  // namespace quibe::terminal
