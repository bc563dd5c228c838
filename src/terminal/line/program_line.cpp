#include "terminal/line/program_line.h"

#include <unistd.h>

#include "terminal/line/line_relay.h"
#include "terminal/line/pseudo_terminal.h"

namespace quibe::terminal {

ProgramOutcome RunProgramOnLine(ProgramRun run, const LineForPrograms& line) {
  run.input = line.input;
  run.output = line.output;
  run.relay = nullptr;
  if (isatty(line.input) == 1) return RunProgram(run);
  PseudoTerminal terminal;
  std::string error;
  if (!terminal.Open(error)) {
    // The raw connection would break a line-reading program and corrupt a transfer.
    ProgramOutcome outcome;
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = error;
    return outcome;
  }
  LineRelay relay(line.input, line.output, terminal.Master(), line.telnet);
  run.relay = &relay;
  run.terminalPath = terminal.ProgramSide();
  return RunProgram(run);
}

}  // namespace quibe::terminal
