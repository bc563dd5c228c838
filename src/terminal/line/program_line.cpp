#include "terminal/line/program_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  LineRelay relay(line.input, line.output, terminal.Master(), line.telnet, line.stallLimit);
  run.relay = &relay;
  run.terminalPath = terminal.ProgramSide();
  return RunProgram(run);
}

ProgramOutcome RunProtocolProgram(ProgramRun run, const LineForPrograms& line) {
  run.input = line.input;
  run.output = line.output;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    ProgramOutcome outcome;
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = std::string("no socket pair: ") + std::strerror(errno);
    return outcome;
  }
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  LineRelay relay(line.input, line.output, ends[0], line.telnet, line.stallLimit);
  run.relay = &relay;
  run.terminalPath.clear();
  run.programSide = ends[1];
  ProgramOutcome outcome = RunProgram(run);
  close(ends[0]);
  close(ends[1]);
  return outcome;
}

}  // namespace quibe::terminal
