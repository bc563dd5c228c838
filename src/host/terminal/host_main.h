#pragma once

namespace quibe::terminal {

// The whole program: reads the command line, sets up the caller's terminal, runs the module
// once and returns the exit status:
//   0  the module ended the run
//   1  the caller hung up, the idle time-out passed, or a signal ended the session
//   2  a usage error (a message on stderr)
//   3  FGROUPS.PB or FILECFG.PRO could not be opened (named on stderr after the terminal
//      is restored)
int RunTerminalHost(int argc, const char* const* argv);

}  // namespace quibe::terminal
