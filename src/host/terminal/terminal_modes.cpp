#include "host/terminal/terminal_modes.h"

#include <unistd.h>

#include <cerrno>

namespace quibe::terminal {

namespace {

int SetModes(int fd, const struct termios& modes) {
  int result;
  do {
    // TCSANOW: the output has been flushed by then, and draining a terminal that nobody
    // reads any more could wait for ever.
    result = tcsetattr(fd, TCSANOW, &modes);
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace

bool TerminalModes::EnterRaw(int fd) {
  if (active_ || !isatty(fd)) return true;
  if (tcgetattr(fd, &saved_) == -1) return false;
  struct termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (SetModes(fd, raw) == -1) return false;
  fd_ = fd;
  raw_ = raw;
  active_ = true;
  return true;
}

void TerminalModes::Restore() {
  if (!active_) return;
  active_ = false;
  lent_ = false;
  SetModes(fd_, saved_);  // a terminal that has hung up refuses; nothing more can be done
}

void TerminalModes::Lend() {
  if (!active_ || lent_) return;
  lent_ = true;
  SetModes(fd_, saved_);
}

void TerminalModes::TakeBack() {
  if (!active_ || !lent_) return;
  lent_ = false;
  SetModes(fd_, raw_);
}

}  // namespace quibe::terminal
