#include "terminal/line/program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/children_reported.h"
#include "terminal/line/line_relay.h"
#include "terminal/line/output_stall_watch.h"
#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_modes.h"

extern char** environ;

namespace quibe::terminal {

namespace {

constexpr int CheckMilliseconds = 50;  // how often the wait looks at signals
constexpr int GraceChecks = 10;        // half a second for a program told to end
constexpr int ChecksPerKeepGoing = 2;  // keepGoing is asked every tenth of a second
// How long what a program wrote last may take to reach the caller after it has ended.
constexpr auto DrainLimit = std::chrono::seconds(2);
// Everything the host catches or ignores goes back to the default in the program (the ending
// signals are added at the start), and so does a SIGCHLD that the BBS left ignored.
constexpr std::array<int, 7> DefaultInProgram = {SIGTSTP, SIGPIPE, SIGXFSZ, SIGTTOU,
                                                 SIGTTIN, SIGCHLD, SIGCONT};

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
template <typename Ending, typename Sleep>
bool WaitFor(pid_t pid, int& status, int checks, Ending ending, Sleep sleep) {
  for (int i = 0; checks < 0 || i < checks; ++i) {
    const pid_t ended = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (ended == pid) {
      if (!WIFSTOPPED(status)) return true;
      kill(pid, SIGCONT);  // a stopped program could never be resumed by the caller
      continue;
    }
    if (ended == -1 && errno != EINTR) return true;  // not ours to wait for any more
    if (checks < 0 && ending() != 0) return false;
    sleep();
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

bool NotStarted(ProgramOutcome& outcome, std::string reason) {
  outcome.kind = ProgramOutcome::Kind::NotStarted;
  outcome.reason = std::move(reason);
  return false;
}

// Nothing is started once the session is ending or when there is nothing to start.
bool MayStart(const std::vector<std::string>& words, ProgramOutcome& outcome) {
  if (words.empty()) return NotStarted(outcome, "no program is named");
  if (PendingSignal() != 0) {
    outcome.endingSignal = PendingSignal();
    return NotStarted(outcome, "the session is ending");
  }
  return true;
}

// The terminal whose foreground the program gets while it runs: the caller's line when it is
// a terminal that the host's group holds, so that the caller's Ctrl-C, Ctrl-\ and Ctrl-Z
// reach the program's group and not the host; -1 otherwise.
int ForegroundToLend(int input) {
  return isatty(input) && tcgetpgrp(input) == getpgrp() ? input : -1;
}

// The host's group takes the terminal's foreground back; -1: none was lent.
void ForegroundBack(int terminal) {
  if (terminal != -1) TakeForeground(terminal);
}

// Starts the program in a process group of its own, its id the program's; -1 with the
// outcome set when it could not start.
pid_t Start(const ProgramRun& run, int terminal, ProgramOutcome& outcome) {
  std::vector<std::string> arguments = run.words;
  std::vector<std::string> environment = Environment(run.extraEnvironment);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (run.relay != nullptr && run.terminalPath.empty()) {
    posix_spawn_file_actions_adddup2(&files, run.programSide, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(
        &files, run.programOutput != -1 ? run.programOutput : run.programSide, STDOUT_FILENO);
    flags |= POSIX_SPAWN_SETPGROUP;
  } else if (run.relay != nullptr) {
    // In a session of its own (and so a group of its own, its id the program's), the line
    // opened becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, run.terminalPath.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDOUT_FILENO);
    flags |= POSIX_SPAWN_SETSID;
  } else {
    posix_spawn_file_actions_adddup2(&files, run.input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, run.output, STDOUT_FILENO);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  // In the child, before exec, with its signals still blocked: no SIGTTOU can stop it.
  if (terminal != -1) posix_spawn_file_actions_addtcsetpgrp_np(&files, STDIN_FILENO);
  if (run.errorOutput != -1)
    posix_spawn_file_actions_adddup2(&files, run.errorOutput, STDERR_FILENO);
  for (const int kept : run.keptDescriptors) {
    posix_spawn_file_actions_adddup2(&files, kept, kept);
  }
  if (run.workingDirectoryFd != -1) {
    posix_spawn_file_actions_addfchdir_np(&files, run.workingDirectoryFd);
  } else if (!run.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(&files, run.workingDirectory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int number : DefaultInProgram) sigaddset(&defaults, number);
  AddEndingSignals(defaults);
  // A program that writes to the caller's terminal beside the host's relay may flush it or set
  // its modes (sz does when it is cancelled) from the background: SIGTTOU, ignored by the host,
  // stays ignored there, or the program would be stopped for it again and again. The host
  // keeps the foreground, as it reads the caller's keys meanwhile.
  if (run.programOutput != -1) sigdelset(&defaults, SIGTTOU);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    NotStarted(outcome, std::strerror(failed));
    return -1;
  }
  return pid;
}

// Waits for the program to end. When the caller hangs up or someone ends the session, the
// program's group is told with that signal, then made to go.
// On a relayed line the wait moves the line's bytes meanwhile; and keepGoing, when set, may
// end the program (SIGTERM) while the session goes on.
int WaitForTheProgram(pid_t pid, const ProgramRun& run, ProgramOutcome& outcome) {
  int status = 0;
  int checks = 0;
  bool stopped = false;
  const auto sessionEnding = [&] {
    if (outcome.endingSignal == 0) outcome.endingSignal = PendingSignal();
    // A hangup without the signal a terminal sends: the program gets that signal all the same.
    const bool gone =
        (run.relay != nullptr ? run.relay->CallerGone() : ConnectionGone(run.input, run.output)) ||
        (run.watch != nullptr && run.watch->Stalled(pid));
    if (outcome.endingSignal == 0 && gone) outcome.endingSignal = SIGHUP;
    if (outcome.endingSignal == 0 && run.keepGoing && ++checks % ChecksPerKeepGoing == 0 &&
        !run.keepGoing()) {
      stopped = true;
      return SIGTERM;
    }
    return outcome.endingSignal;
  };
  const auto sleep = [&] {
    if (run.relay != nullptr && !run.relay->CallerGone()) {
      run.relay->Pump(std::chrono::milliseconds(CheckMilliseconds));
    } else {
      poll(nullptr, 0, CheckMilliseconds);  // a signal cuts the sleep short
    }
  };
  // The grace time is slept whole: a relay's Pump returns at once while the session's ending
  // signal is pending, and the program would be killed before it could act on its own.
  const auto graceSleep = [&] {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(CheckMilliseconds);
    sleep();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() > 0) poll(nullptr, 0, static_cast<int>(left.count()));
  };
  if (WaitFor(pid, status, -1, sessionEnding, sleep)) return status;
  kill(-pid, stopped ? SIGTERM : outcome.endingSignal);
  if (!WaitFor(
          pid, status, GraceChecks, [] { return 0; }, graceSleep)) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
  }
  return status;
}

// Whether any process of the group is left, its zombies reaped (the host is their reaper).
bool GroupLeft(pid_t group) {
  while (waitpid(-group, nullptr, WNOHANG) > 0) {
  }
  return kill(-group, 0) == 0;
}

// What the program started and left behind in its group (a wrapper script's children, say)
// may still hold the caller's line: it is told to end, then killed after the grace time.
void EndTheGroup(pid_t group) {
  if (!GroupLeft(group)) return;
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);  // a stopped process cannot act on SIGTERM
  for (int i = 0; i < GraceChecks; ++i) {
    if (!GroupLeft(group)) return;
    poll(nullptr, 0, CheckMilliseconds);
  }
  kill(-group, SIGKILL);
  for (int i = 0; i < GraceChecks && GroupLeft(group); ++i) poll(nullptr, 0, CheckMilliseconds);
}

// The host's children now: every task's list of the processes it is the parent of.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return children;
  while (const struct dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::FILE* list =
        std::fopen(("/proc/self/task/" + std::string(task->d_name) + "/children").c_str(), "re");
    if (list == nullptr) continue;
    for (int pid = 0; std::fscanf(list, "%d", &pid) == 1;) children.push_back(pid);
    std::fclose(list);
  }
  closedir(tasks);
  return children;
}

bool AnyLeft(const std::vector<pid_t>& pids) {
  bool left = false;
  for (const pid_t pid : pids) {
    while (waitpid(pid, nullptr, WNOHANG) > 0) {
    }
    left = left || kill(pid, 0) == 0;
  }
  return left;
}

}  // namespace

void EndProgramsLeftBehind() {
  const std::vector<pid_t> left = Children();
  if (left.empty()) return;
  for (const pid_t pid : left) {
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
  }
  for (int i = 0; i < GraceChecks && AnyLeft(left); ++i) poll(nullptr, 0, CheckMilliseconds);
  for (const pid_t pid : left) kill(pid, SIGKILL);
  for (int i = 0; i < GraceChecks && AnyLeft(left); ++i) poll(nullptr, 0, CheckMilliseconds);
}

ProgramOutcome RunProgram(const std::vector<std::string>& words,
                          const std::vector<std::string>& extraEnvironment, int input, int output) {
  ProgramRun run;
  run.words = words;
  run.extraEnvironment = extraEnvironment;
  run.input = input;
  run.output = output;
  return RunProgram(run);
}

ProgramOutcome RunProgram(const ProgramRun& run) {
  ProgramOutcome outcome;
  if (!MayStart(run.words, outcome)) return outcome;
  // Orphans of the program come to the host, so that its group can be reaped to the end.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const KeyboardSignalsHeld keys;  // the caller's keys belong to the program while it runs
  const common::ChildrenReported children;
  const int terminal = run.relay != nullptr ? -1 : ForegroundToLend(run.input);
  const pid_t pid = Start(run, terminal, outcome);
  if (pid == -1) return outcome;
  const int status = WaitForTheProgram(pid, run, outcome);
  EndTheGroup(pid);
  if (run.relay != nullptr && outcome.endingSignal == 0) run.relay->Drain(DrainLimit);
  ForegroundBack(terminal);
  Describe(status, outcome);
  return outcome;
}

}  // namespace quibe::terminal
