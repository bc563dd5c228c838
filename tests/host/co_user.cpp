/*
 * Runs a function in a forked child that first drops root, and hands its exit status back; pid_
 * stays positive while that child is still to be reaped.
 */
#include "tests/host/co_user.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quibe::testing {

namespace {

constexpr int CouldNotSwitch = 125;

}  // namespace

bool CanActAsCoUser() { return geteuid() == 0; }

CoUser::CoUser(const std::function<int()>& act) {
  pid_ = fork();
  if (pid_ != 0) return;
  // The group first: once the user is nobody, it could not be changed any more.
  if (setgroups(0, nullptr) != 0 || setgid(CoUserId) != 0 || setuid(CoUserId) != 0 ||
      setuid(0) == 0) {
    _exit(CouldNotSwitch);
  }
  // An exit status keeps 8 bits: 256 reads as 0, and 125 as a failed switch.
  _exit(act());
}

CoUser::~CoUser() { Stop(); }

int CoUser::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) == -1 && errno == EINTR) {
  }
  // Once reaped, the pid may be reused, so Stop() must not signal it.
  pid_ = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == CouldNotSwitch) return -1;
  return WEXITSTATUS(status);
}

void CoUser::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait();
}

int AsCoUser(const std::function<int()>& act) { return CoUser(act).Wait(); }

}  // namespace quibe::testing
