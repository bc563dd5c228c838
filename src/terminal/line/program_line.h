#pragma once

#include <chrono>
#include <cstdint>

#include "terminal/line/program_runner.h"
#include "terminal/line/write_stall.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// The caller's connection as a program run for him gets it.
struct LineForPrograms {
  int input = 0;
  int output = 1;
  TelnetFilter* telnet = nullptr;  // the connection speaks telnet
  // The session's own limit on a write to the caller that makes no progress: a relay that
  // carries the program's bytes ends the program, as for a hangup, once it is reached.
  std::chrono::milliseconds stallLimit = LongestWriteStall;
  // The caller's line speed as the BBS tells it; 0: not told (a local caller, or unknown).
  std::uint32_t bitsPerSecond = 0;
};

// Runs a program on a clean line: on a terminal, the terminal itself; on a socket or a pipe,
// a pseudo-terminal that the host relays to the caller (through its telnet layer when the
// connection speaks telnet), so the program reads Enter and sees its echo as on a terminal,
// and every byte value passes both ways intact. run.input, run.output and the relay are
// set here.
ProgramOutcome RunProgramOnLine(ProgramRun run, const LineForPrograms& line);

// Where the output of a program that speaks a protocol goes when the caller is on a terminal.
enum class OnTerminal {
  Relayed,  // through the relay, as on any other line
  // To the terminal itself, which costs the host no copy of its bytes: for a sender, whose
  // stream is the bulk of what goes to the caller.
  Direct,
};

// Runs a program that sets up its own line and speaks a protocol (sz, rz) on a socket pair
// that the host relays to the caller, on any connection: a terminal's driver would throw
// away the last bytes such a program writes as it ends (it flushes its line on the way out,
// and a pseudo-terminal's flush drops what its other side has not read yet), and a socket
// keeps every byte. The caller's terminal stays in the host's raw mode. With
// OnTerminal::Direct and a caller on a terminal that passes bytes as they are, on a line not
// known to be slow (a slow one's progress shows only through the relay), the program's
// standard output is the terminal itself and only its input comes through the socket pair
// (its flush and its modes then touch the socket, not the line); a caller who takes nothing
// of what it writes for the stall limit counts as gone, as the relay counts him.
ProgramOutcome RunProtocolProgram(ProgramRun run, const LineForPrograms& line,
                                  OnTerminal onTerminal = OnTerminal::Relayed);

}  // namespace quibe::terminal
