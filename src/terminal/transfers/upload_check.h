#pragma once

#include <functional>
#include <string>
#include <vector>

#include "terminal/line/program_runner.h"

namespace quibe::terminal {

// What {name}, {area} and {caller} stand for in a check program's words; {file} is the
// staged file's path.
struct CheckValues {
  std::string name;  // the file's name as the caller sent it
  int area = 0;
  std::string caller;
};

// How a check went.
struct CheckVerdict {
  bool passed = false;   // it ran and exited 0
  std::string said;      // its first line of output (standard output and error together)
  bool stopped = false;  // keepGoing ended it (its time ran out, or the caller went)
  ProgramOutcome outcome;
};

// The most of a check's output that is read for its first line; a longer line is cut there.
inline constexpr std::size_t LongestCheckLine = 200;

// Runs the sysop's check program on one staged file: its words expanded (ExpandPlaceholders'
// rules: each placeholder's value stays inside its word, no shell ever runs), {file} a path
// that opens this very staged file under its own name (PrivateFileName). It runs in a process
// group of its own, its input /dev/null, its output and errors read by the host (never the
// caller's line); keepGoing, asked every tenth of a second, ends the group when false
// (SIGTERM, then SIGKILL), as do the session's ending signals.
CheckVerdict RunUploadCheck(const std::vector<std::string>& words, int staging,
                            const std::string& stagedName, const CheckValues& values,
                            std::function<bool()> keepGoing);

// The first line of a check's output: control bytes dropped (a tab is a blank), blanks at
// its ends dropped, cut to LongestCheckLine.
std::string FirstLine(std::string_view output);

}  // namespace quibe::terminal
