#include "terminal/line/terminal_modes.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/line/session_signals.h"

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

void TakeForeground(int fd) {
  if (tcgetpgrp(fd) == getpgrp()) return;
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  tcsetpgrp(fd, getpgrp());
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalModes::EnterRaw(int fd) {
  if (active_ || !isatty(fd)) return true;
  if (tcgetattr(fd, &saved_) == -1) return false;
  foreground_ = tcgetpgrp(fd) == getpgrp();
  struct termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (SetModes(fd, raw) == -1) return false;
  fd_ = fd;
  raw_ = raw;
  active_ = true;
  NoteSignalKeysOff(true);
  return true;
}

void TerminalModes::Restore() {
  if (!active_) return;
  active_ = false;
  lent_ = false;
  NoteSignalKeysOff(false);
  SetModes(fd_, saved_);  // a terminal that has hung up refuses; nothing more can be done
}

void TerminalModes::Lend() {
  if (!active_ || lent_) return;
  lent_ = true;
  NoteSignalKeysOff(false);
  SetModes(fd_, saved_);
}

void TerminalModes::TakeBack() {
  if (!active_ || !lent_) return;
  lent_ = false;
  if (foreground_) TakeForeground(fd_);
  if (SetModes(fd_, raw_) == 0) NoteSignalKeysOff(true);
}

void TerminalModes::Reassert() {
  if (!active_ || lent_) return;
  SetModes(fd_, raw_);
}

}  // namespace quibe::terminal
