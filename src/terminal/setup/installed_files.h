#pragma once

#include <string>

#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// The running program's path (startedAs, argv[0], when the system does not say), which
// names the settings and help files beside it. A path too long for the module's names falls
// back to the one the program was started by, when that is a path and shorter.
std::string RunningProgramPath(const char* startedAs);

// The module path when none is given, for the program at programPath: the program's own
// when its settings file (.INI) lies beside it (a sysop's copy, or a build tree); else the
// installed settings and help, bin/../etc/quibe/QUIBE for bin/quibe, or else the pristine
// samples, bin/../share/quibe/examples/QUIBE, when they are there and their path fits the
// module's; else the program's own.
std::string DefaultModulePath(const std::string& programPath);

// In a door session (a drop file) without --log or Log: the log beside the module, its path
// with ".LOG" (/bbs/quibe/QUIBE.LOG), so that a sysop has something to read after a run
// that failed where the caller could not see it. True when it set the log.
bool ApplyDefaultLog(HostOptions& options);

}  // namespace quibe::terminal
