#include "terminal/files/node_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quibe::terminal {

NodeClaim::~NodeClaim() {
  if (file_ != -1) close(file_);
}

std::string NodeFilePath(const std::string& systemDirectory) {
  return systemDirectory + "/QUIBE.NOD";
}

bool NodeClaim::Open(const std::string& systemDirectory, std::string& error) {
  if (file_ != -1) return true;
  const std::string path = NodeFilePath(systemDirectory);
  // Never through a link, and never blocking on a FIFO planted in its place; the file stays
  // empty, only its bytes' locks count. Group-writable (under the umask) so that the nodes of
  // a board whose sessions run as several users of one group can lock it too.
  int file;
  do {
    file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0664);
  } while (file == -1 && errno == EINTR);
  if (file == -1) {
    const int reason = errno;
    readOnly_ = (reason == EACCES || reason == EROFS) && access(path.c_str(), F_OK) == -1 &&
                access(systemDirectory.c_str(), W_OK) == -1;
    error = path + ": " + std::strerror(reason);
    return false;
  }
  struct stat status = {};
  if (fstat(file, &status) == -1 || !S_ISREG(status.st_mode)) {
    close(file);
    error = path + ": not a regular file";
    return false;
  }
  file_ = file;
  return true;
}

int NodeClaim::Lock(int node) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = node;
  lock.l_len = 1;
  lock.l_pid = 0;  // as open file description locks require
  int result;
  do {
    result = fcntl(file_, F_OFD_SETLK, &lock);
  } while (result == -1 && errno == EINTR);
  if (result == -1) return errno;
  node_ = node;
  return 0;
}

namespace {

// Another session's lock on the byte; any other failure is the file system's (one without
// such locks), not a node in use.
bool HeldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

}  // namespace

NodeClaim::Result NodeClaim::Take(const std::string& systemDirectory, int node,
                                  std::string& error) {
  if (!Open(systemDirectory, error)) return readOnly_ ? Result::ReadOnlyBoard : Result::NoFile;
  const int failure = Lock(node);
  if (failure == 0) return Result::Taken;
  if (HeldElsewhere(failure)) return Result::InUse;
  error = NodeFilePath(systemDirectory) + ": cannot lock: " + std::strerror(failure);
  return Result::NoFile;
}

NodeClaim::Result NodeClaim::TakeFirstFree(const std::string& systemDirectory, int count,
                                           std::string& error) {
  if (!Open(systemDirectory, error)) return readOnly_ ? Result::ReadOnlyBoard : Result::NoFile;
  for (int node = 1; node <= count; ++node) {
    const int failure = Lock(node);
    if (failure == 0) return Result::Taken;
    if (!HeldElsewhere(failure)) {
      error = NodeFilePath(systemDirectory) + ": cannot lock: " + std::strerror(failure);
      return Result::NoFile;
    }
  }
  return Result::AllBusy;
}

}  // namespace quibe::terminal
