#pragma once

#include "terminal/setup/host_options.h"

namespace quibe::terminal {

StandardInput ReadStandardInput();

// The sysop at the local console: a terminal, with no drop file, no socket, no telnet and no
// node given (a BBS's door line names one; -L is the console whatever the node). Everything
// else is a caller's line, where files go over ZMODEM and no path of the board's is shown.
bool IsLocalConsole(const HostOptions& options);

}  // namespace quibe::terminal
