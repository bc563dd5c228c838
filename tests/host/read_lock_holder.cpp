#include "tests/host/read_lock_holder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quibe::testing {

ReadLockHolder::ReadLockHolder(const std::string& path) {
  int ready[2];
  int release[2];
  // Close-on-exec: a program a test starts later must not keep the release pipe open, or
  // letting go would wait for that program to end.
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    close(release[1]);
    alarm(60);
    const int fd = open(path.c_str(), O_RDONLY);
    struct flock share = {};
    share.l_type = F_RDLCK;
    share.l_whence = SEEK_SET;
    const char locked = fd != -1 && fcntl(fd, F_SETLK, &share) == 0 ? 'y' : 'n';
    if (write(ready[1], &locked, 1) != 1) _exit(1);
    char ignored;
    while (read(release[0], &ignored, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char locked = 'n';
  holding_ = read(ready[0], &locked, 1) == 1 && locked == 'y';
  close(ready[0]);
}

void ReadLockHolder::LetGo() {
  if (release_ == -1) return;
  close(release_);
  release_ = -1;
  waitpid(pid_, nullptr, 0);
}

}  // namespace quibe::testing
