#include "terminal/line/session_signals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>

namespace quibe::terminal {

namespace {

// A signal handler can only reach the main flow through a flag of this type at namespace
// scope; it is the one mutable global of the host.
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void NoteSignal(int number) {
  if (caughtSignal == 0) caughtSignal = number;
}

constexpr std::array<int, 3> EndingSignals = {SIGHUP, SIGTERM, SIGINT};
constexpr std::array<int, 3> IgnoredSignals = {SIGPIPE, SIGTTOU, SIGTTIN};

}  // namespace

SessionSignals::SessionSignals() {
  caughtSignal = 0;
  struct sigaction note = {};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = 0;  // no SA_RESTART: a blocked call returns with EINTR and the flag is seen
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  std::size_t slot = 0;
  for (int number : EndingSignals) sigaction(number, &note, &saved_[slot++]);
  for (int number : IgnoredSignals) sigaction(number, &ignore, &saved_[slot++]);
  // A mask survives exec: a BBS that started the door with these blocked would leave the
  // session deaf to them.
  sigset_t ending;
  sigemptyset(&ending);
  for (int number : EndingSignals) sigaddset(&ending, number);
  pthread_sigmask(SIG_UNBLOCK, &ending, &savedMask_);
}

SessionSignals::~SessionSignals() {
  std::size_t slot = 0;
  for (int number : EndingSignals) sigaction(number, &saved_[slot++], nullptr);
  for (int number : IgnoredSignals) sigaction(number, &saved_[slot++], nullptr);
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

int PendingSignal() { return caughtSignal; }

int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int milliseconds) {
  // Blocked, a signal cannot land between the look at the flag and the sleep; ppoll lets it
  // in only while it sleeps.
  sigset_t ending;
  sigemptyset(&ending);
  for (int number : EndingSignals) sigaddset(&ending, number);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &ending, &previous);
  int polled = -1;
  int error = EINTR;
  if (caughtSignal == 0) {
    const struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    polled = ppoll(fds, count, milliseconds < 0 ? nullptr : &wait, &previous);
    error = errno;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return polled;
}

}  // namespace quibe::terminal
