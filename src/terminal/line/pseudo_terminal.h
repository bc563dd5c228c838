#pragma once

#include <string>

namespace quibe::terminal {

// A pseudo-terminal for a program whose caller is on a socket or a pipe: the host keeps the
// master side and relays it; the program opens the other side by its path, which makes it
// the program's controlling terminal. The line starts 80 by 24, 8 bits wide, in the modes a
// fresh login line has: lines are edited and echoed, Enter (CR) reads as a new line, and the
// program's new lines reach the caller as CR LF. A program that wants raw bytes (sz, rz)
// sets its own modes.
class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // False with error set when no pseudo-terminal could be had.
  bool Open(std::string& error);

  int Master() const { return master_; }                         // non-blocking, close-on-exec
  const std::string& ProgramSide() const { return slavePath_; }  // e.g. /dev/pts/7

 private:
  int master_ = -1;
  // Held open by the host too, so the master never reads as hung up (and poll() never
  // spins) before the program has opened its side or after it has gone.
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace quibe::terminal
