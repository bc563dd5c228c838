#pragma once

#include "terminal/setup/drop_file.h"
#include "terminal/setup/host_config.h"
#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// The session's options come in layers, each over the one before: the built-in defaults and
// the locale, the host configuration's [Host], the drop file, and the command line. The
// command line is read first (ParseCommandLine), so each layer below sets only what the
// command line did not give.

// The [Host] defaults and the [Functions] programs. Under --demo, SystemDir and Module are
// passed over: the demo brings its own board.
void ApplyHostConfig(const HostConfig& config, const ParsedCommandLine& parsed,
                     HostOptions& options);

// The caller as the drop file describes them: node, level, ANSI, minutes left and name; a
// DOOR32.SYS socket becomes the connection, with telnet. The character set becomes cp437
// (what BBS clients expect) unless the command line or the host configuration set one.
void ApplyDropFile(const DropFile& drop, const ParsedCommandLine& parsed, const HostConfig& config,
                   HostOptions& options);

}  // namespace quibe::terminal
