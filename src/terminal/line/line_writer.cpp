#include "terminal/line/line_writer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace quibe::terminal {

namespace {

// A blocking terminal takes this much after POLLOUT without blocking for long; a pipe that
// polls writable has room for PIPE_BUF bytes at least.
constexpr std::size_t SmallWrite = 512;

void SendWithoutDelay(int fd) {
  int protocol = 0;
  socklen_t size = sizeof protocol;
  if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) != 0 || protocol != IPPROTO_TCP) {
    return;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // without it, Nagle merely stays
}

// A second open of the same terminal, non-blocking; -1 when none can be had (no
// /proc, no right to open it, or something else under the name).
int OpenNonBlocking(int fd, const struct stat& about) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int own = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own == -1) return -1;
  struct stat opened = {};
  if (fstat(own, &opened) != 0 || opened.st_dev != about.st_dev || opened.st_ino != about.st_ino ||
      opened.st_rdev != about.st_rdev) {
    close(own);
    return -1;
  }
  return own;
}

}  // namespace

LineWriter::LineWriter(int fd) : fd_(fd), piece_(SmallWrite) {
  struct stat about = {};
  if (fstat(fd, &about) != 0) return;
  if (S_ISSOCK(about.st_mode)) {
    way_ = Way::Send;
    SendWithoutDelay(fd);
    return;
  }
  const int flags = fcntl(fd, F_GETFL);
  // A regular file never keeps a write waiting; a line already non-blocking needs nothing.
  if (S_ISREG(about.st_mode) || (flags != -1 && (flags & O_NONBLOCK) != 0)) {
    way_ = Way::Whole;
    return;
  }
  // A second descriptor for a pipe would keep it open after the first is closed, and its
  // reader would see no end; a terminal's end is its hangup.
  if (S_ISFIFO(about.st_mode)) piece_ = PIPE_BUF;
  if (S_ISCHR(about.st_mode)) {
    own_ = OpenNonBlocking(fd, about);
    if (own_ != -1) way_ = Way::Whole;
  }
}

LineWriter::~LineWriter() {
  if (own_ != -1) close(own_);
}

ssize_t LineWriter::Write(std::string_view bytes) {
  switch (way_) {
    case Way::Send:
      return send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    case Way::Whole:
      return write(own_ != -1 ? own_ : fd_, bytes.data(), bytes.size());
    case Way::Piecewise:
      break;
  }
  struct pollfd ready = {fd_, POLLOUT, 0};
  const int polled = poll(&ready, 1, 0);
  if (polled == -1) return -1;
  if (polled == 0) {
    errno = EAGAIN;
    return -1;
  }
  if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
    errno = EPIPE;
    return -1;
  }
  return write(fd_, bytes.data(), std::min(piece_, bytes.size()));
}

}  // namespace quibe::terminal
