#pragma once

#include "terminal/setup/drop_file.h"
#include "terminal/setup/host_config.h"
#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// The session's options come in layers (OptionLayer), each over the ones before: the
// built-in defaults and the locale, the host configuration's [Host], the drop file, and the
// command line. Each option remembers the layer that set it, so a weaker layer laid after a
// stronger one leaves it as it is.

// The [Host] defaults and the [Functions] programs. Under --demo, SystemDir and Module are
// passed over: the demo brings its own board. A relative SystemDir, Module or Log is taken
// from the folder of the configuration file at configPath, so that a tree of a board's
// files may be moved whole.
void ApplyHostConfig(const HostConfig& config, HostOptions& options,
                     const std::string& configPath = "");

// The caller as the drop file describes them: node, level, ANSI, minutes left and name; a
// DOOR32.SYS socket becomes the connection, with telnet. The character set becomes cp437
// (what BBS clients expect) unless the command line or the host configuration set one.
void ApplyDropFile(const DropFile& drop, HostOptions& options);

// A caller on a socket of a listener, with no drop file: the server's locale says nothing of
// his terminal, so it is asked (--charset auto), CP437, what BBS terminals speak, when it
// does not answer; unless the command line or the configuration names a character set.
void ApplySocketCharset(HostOptions& options);

// A session that no layer gives a node takes the first free one (--node auto).
void ApplyAutoNode(HostOptions& options);

// -L: the sysop at the console, of the highest level unless the command line gives one, and
// named "Sysop" in the log. Flags stay as given: an area may forbid a flag.
void ApplyLocalMode(HostOptions& options);

}  // namespace quibe::terminal
