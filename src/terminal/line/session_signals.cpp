#include "terminal/line/session_signals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>

namespace quibe::terminal {

namespace {

// A signal handler can only reach the main flow through flags of this type at namespace
// scope; they are the host's only mutable globals.
volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t signalKeysOff = 0;

extern "C" void NoteSignal(int number, siginfo_t* info, void*) {
  // The terminal driver raises a signal key's signal as it takes the key in, and may do so
  // just after raw mode has turned the keys off again: a Ctrl-C or Ctrl-\ typed for a program
  // as it ended, which is not the session's to end on. Sent by anyone else, it ends it.
  const bool fromTheKeys = info != nullptr && info->si_code == SI_KERNEL;
  if (signalKeysOff != 0 && fromTheKeys && (number == SIGINT || number == SIGQUIT)) return;
  if (caughtSignal == 0) caughtSignal = number;
}

extern "C" void NoteContinued(int) { continued = 1; }

// Every signal whose default action ends the process, but for those a fault raises (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), after which nothing can go on safely.
constexpr std::array<int, 13> NamedEndingSignals = {SIGHUP,  SIGTERM, SIGINT,    SIGQUIT, SIGUSR1,
                                                    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                                    SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array<int, 4> IgnoredSignals = {SIGPIPE, SIGXFSZ, SIGTTOU, SIGTTIN};

std::vector<int> EndingSignals() {
  std::vector<int> numbers(NamedEndingSignals.begin(), NamedEndingSignals.end());
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

void Install(int number, const struct sigaction& action, std::vector<int>& numbers,
             std::vector<struct sigaction>& saved) {
  struct sigaction old = {};
  if (sigaction(number, &action, &old) == -1) return;
  numbers.push_back(number);
  saved.push_back(old);
}

}  // namespace

void AddEndingSignals(sigset_t& set) {
  for (int number : EndingSignals()) sigaddset(&set, number);
}

SessionSignals::SessionSignals() {
  caughtSignal = 0;
  continued = 0;
  // No SA_RESTART: a blocked call returns with EINTR and the flag is seen.
  struct sigaction noted = {};
  noted.sa_sigaction = NoteSignal;
  noted.sa_flags = SA_SIGINFO;
  sigemptyset(&noted.sa_mask);
  struct sigaction ignored = {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  struct sigaction continuedNoted = {};
  continuedNoted.sa_handler = NoteContinued;
  sigemptyset(&continuedNoted.sa_mask);
  for (int number : EndingSignals()) Install(number, noted, numbers_, saved_);
  for (int number : IgnoredSignals) Install(number, ignored, numbers_, saved_);
  Install(SIGCONT, continuedNoted, numbers_, saved_);
  // A mask survives exec: a BBS that started the door with these blocked would leave the
  // session deaf to them.
  sigset_t ending;
  sigemptyset(&ending);
  AddEndingSignals(ending);
  sigaddset(&ending, SIGCONT);
  pthread_sigmask(SIG_UNBLOCK, &ending, &savedMask_);
}

SessionSignals::~SessionSignals() {
  if (leave_) return;
  for (std::size_t i = 0; i < numbers_.size(); ++i) sigaction(numbers_[i], &saved_[i], nullptr);
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

int PendingSignal() { return caughtSignal; }

void NoteSignalKeysOff(bool off) { signalKeysOff = off ? 1 : 0; }

bool ContinuedSinceLastLook() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

KeyboardSignalsHeld::KeyboardSignalsHeld() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < Keys.size(); ++i) sigaction(Keys[i], &ignore, &saved_[i]);
}

KeyboardSignalsHeld::~KeyboardSignalsHeld() {
  for (std::size_t i = 0; i < Keys.size(); ++i) sigaction(Keys[i], &saved_[i], nullptr);
}

int PollUnlessSignalled(struct pollfd* fds, nfds_t count, int milliseconds) {
  // Blocked, a signal cannot land between the look at the flag and the sleep; ppoll lets it
  // in only while it sleeps.
  sigset_t ending;
  sigemptyset(&ending);
  AddEndingSignals(ending);
  sigaddset(&ending, SIGCONT);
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
