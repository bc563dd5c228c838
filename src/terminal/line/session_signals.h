#pragma once

#include <poll.h>
#include <signal.h>

#include <array>

namespace quibe::terminal {

// Catches SIGHUP, SIGTERM and SIGINT for the session: the handler only notes the signal,
// and the next wait for input ends the session from the main flow. SIGPIPE is ignored so a
// closed output shows as a failed write, and SIGTTOU and SIGTTIN so that restoring the
// terminal from a background job cannot stop the process. The three ending signals are
// unblocked, whatever mask the process was started with. The old dispositions and mask come
// back when the object goes.
class SessionSignals {
 public:
  SessionSignals();
  ~SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

 private:
  std::array<struct sigaction, 6> saved_{};  // the three caught, then the three ignored
  sigset_t savedMask_{};
};

// The first ending signal caught so far, or 0.
int PendingSignal();

// poll() that cannot sleep through an ending signal: one caught since the caller last
// looked, or while it waits, makes it return -1 with errno EINTR at once.
int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int milliseconds);

}  // namespace quibe::terminal
