#pragma once

#include "terminal/setup/host_options.h"

namespace quibe::terminal {

StandardInput ReadStandardInput();

// The sysop at the local console: a terminal, with no drop file, no socket, no telnet and no
// node given (a BBS's door line names one; -L is the console whatever the node). Everything
// else is a caller's line, where files go over ZMODEM and no path of the board's is shown.
bool IsLocalConsole(const HostOptions& options);

// A caller's session, whatever its terminal: a drop file, a socket (the DOOR32.SYS one or a
// listener's on stdin), a node given or a log, and no -L. Its failures go to the log, and to
// stderr only when that is not the caller's line: nothing of the host's on his screen.
bool IsCallersSession(const HostOptions& options);

}  // namespace quibe::terminal
