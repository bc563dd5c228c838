#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// How a program that the host ran for a menu function went.
struct ProgramOutcome {
  enum class Kind { Exited, Signalled, NotStarted } kind = Kind::Exited;
  int code = 0;          // Exited: the exit status; Signalled: the signal's number
  std::string reason;    // Signalled: the signal's name; NotStarted: why exec failed
  int endingSignal = 0;  // SIGHUP or SIGTERM came while it ran: the session must end
};

// Runs a program (words already expanded; the first is the program, found on PATH when it
// holds no "/") with the caller's connection as its standard input and output, its
// standard error the host's, and the host's environment plus extraEnvironment ("NAME=value"
// entries, replacing those of the same name). No shell runs it. It runs in a process group of
// its own, which holds the terminal's foreground while it runs when the line is the host's
// terminal; the host waits for it. Meanwhile SIGINT, SIGQUIT and SIGTSTP, which the caller's
// keys raise on a terminal, are the program's alone, and a program stopped by one is
// continued. When an ending signal arrives (SIGHUP, SIGTERM, ...) the program's group gets
// it too, then half a second to end, then SIGKILL; a caller who hangs up without a signal (a
// socket's far end closed) counts as SIGHUP. Whatever is left of the group once the program
// has ended (a wrapper script's children) gets SIGTERM, then SIGKILL after the same grace, so
// nothing it started holds the caller's line afterwards.
ProgramOutcome RunProgram(const std::vector<std::string>& words,
                          const std::vector<std::string>& extraEnvironment, int input, int output);

// Ends what programs left behind outside their groups (a daemon started with setsid, say):
// the host is the reaper of its programs' orphans, so each is a child of the host by the time
// the session ends. Each gets SIGTERM, then SIGKILL after the grace time. For the session's
// end only, when no program of the host's runs any more.
void EndProgramsLeftBehind();

class LineRelay;
class OutputStallWatch;

// One run of a program, with what the plain run above does not need.
struct ProgramRun {
  std::vector<std::string> words;
  std::vector<std::string> extraEnvironment;
  int input = 0;  // the caller's connection
  int output = 1;
  // On a socket or pipe: the pseudo-terminal the program gets instead, opened by this path
  // in a session of its own (so it is the program's controlling terminal), and the relay
  // that the wait pumps between it and the caller; null: input and output as they are.
  LineRelay* relay = nullptr;
  std::string terminalPath;
  // With a relay and no terminalPath: the program's end of a socket pair, its standard input
  // and output.
  int programSide = -1;
  // With programSide: where the program's standard output goes instead (the caller's terminal
  // itself, the relay then carrying only what the caller sends); -1: programSide.
  int programOutput = -1;
  // What tells a caller who stopped reading what the program writes him itself (no relay
  // sees those bytes), who then counts as gone; null: the relay, or a hangup, tells.
  OutputStallWatch* watch = nullptr;
  // Where its standard error goes instead of the host's; -1: the host's.
  int errorOutput = -1;
  std::string workingDirectory;  // empty: the host's
  // Descriptors the program gets too, under the same numbers (close-on-exec or not: the
  // flag is cleared for this program alone).
  std::vector<int> keptDescriptors;
  // An open folder to start in instead (fchdir in the program, before it runs), for a folder
  // that must not be found by its path again; -1: none.
  int workingDirectoryFd = -1;
  // Asked about every tenth of a second; false ends the program (SIGTERM, then SIGKILL).
  std::function<bool()> keepGoing;
  // With a relay: sees each byte the caller sends the program (LineRelay::WatchCaller).
  std::function<void(std::string_view)> watchCaller;
};

ProgramOutcome RunProgram(const ProgramRun& run);

}  // namespace quibe::terminal
