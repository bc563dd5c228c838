#pragma once

#include <poll.h>
#include <signal.h>

#include <array>
#include <vector>

namespace quibe::terminal {

// Catches, for the session, every signal whose default is to end the process (SIGHUP,
// SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGALRM and the rest): the handler only notes the
// signal, and the next wait ends the session from the main flow, so the end sequence runs
// whatever signal came. SIGPIPE is ignored so a closed output shows as a failed write,
// SIGXFSZ so a write past a file-size limit fails as a full disk does, and SIGTTOU and SIGTTIN
// so that restoring the terminal from a background job cannot stop the process. SIGCONT is
// noted apart (ContinuedSinceLastLook): after a stop the terminal's modes are taken back. The
// ending signals are unblocked, whatever mask the process was started with. The old
// dispositions and mask come back when the object goes, unless LeaveInPlace was called.
class SessionSignals {
 public:
  SessionSignals();
  ~SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  // The handlers stay until the process exits: a Ctrl-C pressed as the session ends, once
  // the terminal is given back, cannot kill the process in its last steps.
  void LeaveInPlace() { leave_ = true; }

 private:
  std::vector<int> numbers_;
  std::vector<struct sigaction> saved_;
  sigset_t savedMask_{};
  bool leave_ = false;
};

// The first ending signal caught so far, or 0.
int PendingSignal();

// Whether the terminal's signal keys are off now (raw mode). While they are, a SIGINT or
// SIGQUIT that the terminal driver itself raises is a key typed before, for a program that
// had the terminal, and does not end the session.
void NoteSignalKeysOff(bool off);

// Whether SIGCONT came since the last call (the process was stopped and is running again).
bool ContinuedSinceLastLook();

// Adds every signal that the session catches as ending to set.
void AddEndingSignals(sigset_t& set);

// The signals the caller's keys raise on a terminal (Ctrl-C, Ctrl-\, Ctrl-Z) are ignored
// while the object lives, and what was there before comes back when it goes. Held around a
// program's run from before the terminal's signal keys are on until after they are off again.
class KeyboardSignalsHeld {
 public:
  KeyboardSignalsHeld();
  ~KeyboardSignalsHeld();
  KeyboardSignalsHeld(const KeyboardSignalsHeld&) = delete;
  KeyboardSignalsHeld& operator=(const KeyboardSignalsHeld&) = delete;

 private:
  static constexpr std::array<int, 3> Keys = {SIGINT, SIGQUIT, SIGTSTP};
  std::array<struct sigaction, Keys.size()> saved_{};
};

// poll() that cannot sleep through an ending signal: one caught since the caller last
// looked, or while it waits, makes it return -1 with errno EINTR at once.
int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int milliseconds);

}  // namespace quibe::terminal
