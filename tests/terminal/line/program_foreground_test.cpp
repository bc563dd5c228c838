// The foreground of the host's own terminal while it runs a program on it: the program's group
// holds it for the run, so the caller's signal keys reach the program, and the host's group
// has it again afterwards, without the terminal's modes being lent (as for sz and rz).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "terminal/line/program_runner.h"

namespace quibe::terminal {
namespace {

// What the host, in a session of its own on a pseudo-terminal, saw of the foreground.
enum Seen { Both = 0, NoTerminal = 1, NotLent = 2, NotBack = 3 };

// The host's side, in a child process: the terminal made its controlling terminal, then one
// program run on it. The program exits 0 only when its group is the terminal's foreground
// (field 5 of /proc/PID/stat its group, field 8 the terminal's foreground group).
[[noreturn]] void HostOnItsTerminal(const char* name) {
  const int terminal = open(name, O_RDWR | O_NOCTTY);
  if (terminal == -1 || setsid() == -1 || ioctl(terminal, TIOCSCTTY, 0) == -1 ||
      tcgetpgrp(terminal) != getpgrp()) {
    _exit(NoTerminal);
  }
  const ProgramOutcome outcome =
      RunProgram({"/bin/sh", "-c", "exec awk '{ exit ($5 == $8) ? 0 : 1 }' /proc/$$/stat"}, {},
                 terminal, terminal);
  if (outcome.kind != ProgramOutcome::Kind::Exited || outcome.code != 0) _exit(NotLent);
  _exit(tcgetpgrp(terminal) == getpgrp() ? Both : NotBack);
}

TEST(ProgramForeground, TheProgramHoldsItWhileItRunsAndTheHostHasItBackAfter) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_NE(master, -1);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string name = ptsname(master);
  const pid_t host = fork();
  ASSERT_NE(host, -1);
  if (host == 0) HostOnItsTerminal(name.c_str());
  int status = 0;
  ASSERT_EQ(waitpid(host, &status, 0), host);
  close(master);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), Both) << "1: no terminal of its own, 2: the program did not "
                                          "have the foreground, 3: the host did not get it back";
}

}  // namespace
}  // namespace quibe::terminal
