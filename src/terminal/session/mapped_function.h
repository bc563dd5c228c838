#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_modes.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/session_log.h"

namespace quibe::terminal {

// The caller's connection as a program run for a menu function gets it.
struct CallerConnection {
  int input = 0;
  int output = 1;
  TerminalModes* modes = nullptr;  // lent to the program; none on a socket or pipe
  TelnetFilter* telnet = nullptr;  // the connection speaks telnet
};

// What a menu function mapped to a program needs of the session.
struct FunctionProgramSession {
  CallerInput& input;
  TerminalOutput& output;
  const SessionLog& log;
  CallerConnection connection;
  std::int16_t node;
  std::string dropFile;
  bool ansi = true;  // the program starts on a cleared screen
};

// Runs the program mapped to a menu function: its words with the placeholders replaced,
// QUIBE_FUNCTION, QUIBE_DATA and QUIBE_NODE in its environment, the screen cleared, the
// output flushed and the terminal's modes lent to it for the run (on a socket or pipe, a
// pseudo-terminal of its own, relayed). Its fate is logged; a program that could not be
// started or was killed by a signal gives the caller a one-line message. A hangup or an
// ending signal during the run ends the session (CallerGone) once the program has gone.
void RunFunctionProgram(FunctionProgramSession& session, std::int16_t function,
                        std::string_view data, const std::vector<std::string>& words);

// The line the caller reads when the program did not run to its end; empty when it did.
std::string ProgramFailureMessage(std::int16_t function, const ProgramOutcome& outcome);

}  // namespace quibe::terminal
