#include "terminal/line/program_runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "terminal/line/session_signals.h"

extern char** environ;

namespace quibe::terminal {

namespace {

constexpr int CheckMilliseconds = 50;  // how often the wait looks at signals
constexpr int GraceChecks = 10;        // half a second for a program told to end
constexpr std::array<int, 3> CallerKeySignals = {SIGINT, SIGQUIT, SIGTSTP};
// Everything the host catches or ignores goes back to the default in the program, and so
// does a SIGCHLD that the BBS left ignored.
constexpr std::array<int, 9> DefaultInProgram = {SIGHUP,  SIGTERM, SIGINT,  SIGQUIT, SIGTSTP,
                                                 SIGPIPE, SIGTTOU, SIGTTIN, SIGCHLD};

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& mine : extra) replaced = replaced || NameOf(mine) == NameOf(entry);
    if (!replaced) entries.push_back(entry);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The caller's keys belong to the program while it runs.
class CallerKeysIgnored {
 public:
  CallerKeysIgnored() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < CallerKeySignals.size(); ++i) {
      sigaction(CallerKeySignals[i], &ignore, &saved_[i]);
    }
  }
  ~CallerKeysIgnored() {
    for (std::size_t i = 0; i < CallerKeySignals.size(); ++i) {
      sigaction(CallerKeySignals[i], &saved_[i], nullptr);
    }
  }
  CallerKeysIgnored(const CallerKeysIgnored&) = delete;
  CallerKeysIgnored& operator=(const CallerKeysIgnored&) = delete;

 private:
  std::array<struct sigaction, CallerKeySignals.size()> saved_{};
};

// With SIGCHLD ignored, as a BBS may hand it down, the kernel reaps the program itself and
// waitpid() could never tell how it ended; the default holds while it runs.
class ChildrenReported {
 public:
  ChildrenReported() {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, &saved_);
  }
  ~ChildrenReported() { sigaction(SIGCHLD, &saved_, nullptr); }
  ChildrenReported(const ChildrenReported&) = delete;
  ChildrenReported& operator=(const ChildrenReported&) = delete;

 private:
  struct sigaction saved_ = {};
};

// Whether the caller has gone while the program has the line: a socket's far end closed
// (a TCP client's close shows only as the end of its sending side), or a terminal or pipe
// that takes no more output. The program may be reading the line, so its bytes are left.
bool ConnectionGone(int input, int output) {
  struct pollfd line[2] = {{input, POLLRDHUP, 0}, {output, 0, 0}};
  if (poll(line, 2, 0) <= 0) return false;
  return (line[0].revents & POLLRDHUP) != 0 || (line[1].revents & (POLLHUP | POLLERR)) != 0;
}

// Waits for the program; true with status set once it has ended, false when checks ran out
// or, waiting without a limit, when ending() names a signal that ends the session.
template <typename Ending>
bool WaitFor(pid_t pid, int& status, int checks, Ending ending) {
  for (int i = 0; checks < 0 || i < checks; ++i) {
    const pid_t ended = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (ended == pid) {
      if (!WIFSTOPPED(status)) return true;
      kill(pid, SIGCONT);  // a stopped program could never be resumed by the caller
      continue;
    }
    if (ended == -1 && errno != EINTR) return true;  // not ours to wait for any more
    if (checks < 0 && ending() != 0) return false;
    poll(nullptr, 0, CheckMilliseconds);  // a signal cuts the sleep short
  }
  return false;
}

void Describe(int status, ProgramOutcome& outcome) {
  if (WIFSIGNALED(status)) {
    outcome.kind = ProgramOutcome::Kind::Signalled;
    outcome.code = WTERMSIG(status);
    const char* name = strsignal(outcome.code);
    outcome.reason = name != nullptr ? name : "signal " + std::to_string(outcome.code);
  } else {
    outcome.kind = ProgramOutcome::Kind::Exited;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  }
}

}  // namespace

ProgramOutcome RunProgram(const std::vector<std::string>& words,
                          const std::vector<std::string>& extraEnvironment, int input, int output) {
  ProgramOutcome outcome;
  if (words.empty()) {
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = "no program is named";
    return outcome;
  }
  if (PendingSignal() != 0) {
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = "the session is ending";
    outcome.endingSignal = PendingSignal();
    return outcome;
  }
  std::vector<std::string> arguments = words;
  std::vector<std::string> environment = Environment(extraEnvironment);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&files, output, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int number : DefaultInProgram) sigaddset(&defaults, number);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const CallerKeysIgnored keys;
  const ChildrenReported children;
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = std::strerror(failed);
    return outcome;
  }

  int status = 0;
  const auto sessionEnding = [&] {
    if (outcome.endingSignal == 0) outcome.endingSignal = PendingSignal();
    // A hangup without the signal a terminal sends: the program gets that signal all the same.
    if (outcome.endingSignal == 0 && ConnectionGone(input, output)) outcome.endingSignal = SIGHUP;
    return outcome.endingSignal;
  };
  if (!WaitFor(pid, status, -1, sessionEnding)) {
    // The caller hung up or someone ends the session: the program is told, then made to go.
    kill(pid, outcome.endingSignal);
    if (!WaitFor(pid, status, GraceChecks, [] { return 0; })) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
      }
    }
  }
  Describe(status, outcome);
  return outcome;
}

}  // namespace quibe::terminal
