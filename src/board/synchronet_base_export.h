#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace quibe::board {

// How long the export may take and how much it may print before it is stopped.
struct ExportLimits {
  std::chrono::milliseconds wait = std::chrono::minutes(10);
  std::size_t mostBytes = std::size_t{256} << 20;
};

// The JavaScript that jsexec runs for the export: it walks Synchronet's file areas and
// prints their files as ParseSynchronetBase reads them. It only reads; a directory whose
// base was never made is passed over, since opening it would make one.
const char* SynchronetExportScript();

// Runs Synchronet's jsexec (the program at that path) on the board whose ctrl folder is
// ctrl: no shell, the arguments fixed ("-c" and the folder, no status messages, the script
// as the one expression), standard input empty. True with what it printed in output; false
// with why in error when it is not there, cannot start, prints more than the limit, does
// not end in time (it is then killed) or ends with a status other than 0 (the first line of
// its standard error said).
bool ExportSynchronetBase(const std::string& jsexec, const std::string& ctrl,
                          const ExportLimits& limits, std::string& output, std::string& error);

}  // namespace quibe::board
