#pragma once

#include <termios.h>

namespace quibe::terminal {

// Gives the terminal's foreground to the host's process group when another group has it: a
// program with job control of its own (a shell) moves the terminal to its own group, and one
// that is killed cannot give it back; reads would then fail as a hangup. SIGTTOU is blocked
// for the call, so it works from the background too.
void TakeForeground(int fd);

// The caller's terminal modes for the run: raw (no echo, no signal keys, no output
// processing, 8-bit characters) while the session lasts, the modes found at the start
// afterwards. A descriptor that is no terminal (a pipe or socket from the BBS) is left
// alone. Restore is idempotent; every way out passes through it, and the destructor is
// the last of them.
class TerminalModes {
 public:
  TerminalModes() = default;
  ~TerminalModes() { Restore(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Switches fd to raw mode when it is a terminal; false only when that fails.
  bool EnterRaw(int fd);
  void Restore();

  // Lends the terminal to a program the host runs: the modes found at the start while it
  // runs, raw mode again when it has ended (whatever the program left behind), and the
  // terminal's foreground back with the host when the program took it.
  void Lend();
  void TakeBack();
  // Raw mode again after the process was stopped and continued: whoever had the terminal
  // meanwhile (a shell) left its own modes on it. Nothing while the terminal is lent.
  void Reassert();

 private:
  int fd_ = -1;
  bool active_ = false;
  bool lent_ = false;
  bool foreground_ = false;  // the host's process group had the terminal at the start
  struct termios saved_ = {};
  struct termios raw_ = {};
};

}  // namespace quibe::terminal
