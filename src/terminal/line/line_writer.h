#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace quibe::terminal {

// Writes to the caller's line without blocking, as much at once as the kernel takes: a
// socket with MSG_DONTWAIT, a terminal through a non-blocking descriptor of its own for the
// same line, so the flags of the one the process was given (which its parent may share) stay
// as they are. A pipe, or a terminal where no such descriptor can be had, takes a piece at a
// time, each only once poll() says the line takes bytes: as much as a pipe then surely takes
// (PIPE_BUF), a small piece on a terminal. On a TCP socket the writer sets TCP_NODELAY:
// a screen's update goes out at once instead of waiting for the caller's delayed ACK.
class LineWriter {
 public:
  explicit LineWriter(int fd);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // What the line took of bytes; -1 with errno EAGAIN when it takes nothing now (poll the
  // descriptor for POLLOUT), -1 with another errno when it is gone (EPIPE, EIO, ...).
  ssize_t Write(std::string_view bytes);
  int Descriptor() const { return fd_; }  // the one to poll

 private:
  enum class Way { Send, Whole, Piecewise };

  int fd_;
  int own_ = -1;  // the non-blocking descriptor for the same line, when there is one
  Way way_ = Way::Piecewise;
  std::size_t piece_;  // the most a piecewise write takes at once
};

}  // namespace quibe::terminal
