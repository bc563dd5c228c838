#pragma once

#include "host/host.h"

namespace quibe::terminal {

// The module's entry: runs it once for the caller on that host with its words.
using ModuleEntry = int (*)(Host& host, int argc, const char* const* argv);

// The whole program: reads the command line, the host configuration and the drop file,
// sets up the caller's connection (the terminal, or a DOOR32.SYS socket), runs the module
// once and returns the exit status. Every way out goes through one end (session_end.h),
// which names the reason in the log and gives the status:
//   0  the module ended the run
//   1  the caller hung up, the idle time-out passed, the time left was used up, a signal
//      ended the session, or the session failed (out of memory, say)
//   2  a usage error, or a drop file, host configuration or log that is unreadable or
//      malformed (the message names the file and line)
//   3  FGROUPS.PB or FILECFG.PRO could not be opened, or the demo board not written
//   4  the result file could not be written whole
//   10 a handed-off menu function ended the session (its request in the result file)
// In a door session (a drop file or socket) a failure's message goes to the session log
// with the file's full path, and to stderr only when stderr is not the caller's line; on a
// local terminal it is printed after the terminal is given back.
int RunTerminalHost(int argc, const char* const* argv, ModuleEntry module);

}  // namespace quibe::terminal
