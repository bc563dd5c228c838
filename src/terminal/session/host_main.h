#pragma once

#include "host/host.h"

namespace quibe::terminal {

// The module's entry: runs it once for the caller on that host with its words.
using ModuleEntry = int (*)(Host& host, int argc, const char* const* argv);

// The whole program: reads the command line, the host configuration and the drop file,
// sets up the caller's connection (the terminal, or a DOOR32.SYS socket), runs the module
// once and returns the exit status:
//   0  the module ended the run
//   1  the caller hung up, the idle time-out passed, the time left was used up, or a signal
//      ended the session
//   2  a usage error, or a drop file or host configuration that is unreadable or malformed
//      (a message on stderr names the file and line)
//   3  FGROUPS.PB or FILECFG.PRO could not be opened (named on stderr after the terminal
//      is restored)
int RunTerminalHost(int argc, const char* const* argv, ModuleEntry module);

}  // namespace quibe::terminal
