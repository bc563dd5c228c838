#include "terminal/line/program_line.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "terminal/line/line_relay.h"
#include "terminal/line/output_stall_watch.h"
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
  relay.WatchCaller(run.watchCaller);
  run.relay = &relay;
  run.terminalPath = terminal.ProgramSide();
  return RunProgram(run);
}

namespace {

// Below this speed a caller's line takes more than a second for each write of sz's (about
// 1 KB), and a pseudo-terminal lets a blocked writer on only once its other side has taken
// kilobytes: the relay, writing a few bytes at a time, sees what he takes and carries the
// program's output instead. At such a speed its copy costs nothing.
constexpr std::uint32_t SlowestDirectLine = 9600;

bool SlowLine(const LineForPrograms& line) {
  return line.bitsPerSecond != 0 && line.bitsPerSecond < SlowestDirectLine;
}

// Whether the program's output can go to the caller's terminal itself: the terminal passes
// every byte as it is (no telnet to escape them, no output processing, 8 bits), the host
// can see the program's writes, and the line is not known to be slow.
bool WritesToTheTerminal(const LineForPrograms& line, struct termios& modes) {
  if (line.telnet != nullptr || SlowLine(line) || isatty(line.output) != 1 ||
      tcgetattr(line.output, &modes) != 0) {
    return false;
  }
  if ((modes.c_oflag & OPOST) != 0 || (modes.c_cflag & CSIZE) != CS8) return false;
  return OutputStallWatch::CanSeeWrites();
}

}  // namespace

ProgramOutcome RunProtocolProgram(ProgramRun run, const LineForPrograms& line,
                                  OnTerminal onTerminal) {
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
  relay.WatchCaller(run.watchCaller);
  // A socket shows each byte that goes, and small pieces would be as many small segments.
  if (SlowLine(line) && isatty(line.output) == 1) relay.ForASlowLine();
  run.relay = &relay;
  run.terminalPath.clear();
  run.programSide = ends[1];
  std::optional<OutputStallWatch> watch;
  struct termios modes = {};
  if (onTerminal == OnTerminal::Direct && WritesToTheTerminal(line, modes)) {
    watch.emplace(line.output, line.stallLimit);
    run.programOutput = line.output;
    run.watch = &*watch;
  }
  ProgramOutcome outcome = RunProgram(run);
  // Whatever the program did to the terminal's modes is undone (TCSANOW: a line that takes
  // nothing must not hold the host here).
  if (watch) tcsetattr(line.output, TCSANOW, &modes);
  close(ends[0]);
  close(ends[1]);
  return outcome;
}

}  // namespace quibe::terminal
