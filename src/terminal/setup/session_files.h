#pragma once

#include <string>

#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// Reads the host configuration (--config) and the drop file (--dropfile, or the one in the
// folder it names) that the options name and lays them under the command line
// (option_layers.h); then the local mode (-L) and the cap of --max-minutes. False with error set
// when one cannot be read or is malformed: the message names the file and the line at fault,
// "/bbs/node1/DOOR32.SYS:9: minutes left: 'x' is no number from 0 to 1000000". A socket
// handle that the drop file gives must be an open socket of this process. Functions handed
// off need a --result for the request: without one, false too.
// failedFile, when given, is set to the path of the file at fault (empty when the command
// line is).
bool ApplySessionFiles(HostOptions& options, std::string& error, std::string* failedFile = nullptr);

// A small text file read whole (at most a megabyte); false with error set ("PATH: reason").
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error);

}  // namespace quibe::terminal
