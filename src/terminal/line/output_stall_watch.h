#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace quibe::terminal {

// Watches a program that writes to the caller's terminal itself, with no relay between them
// to see what waits for him: the caller counts as stalled once the terminal has taken nothing
// more for the stall limit while the program's writes made no progress (the bytes it has
// written so far, from /proc/PID/io) and what the terminal still holds for him did not go
// down. A program that only waits for the caller, with the terminal taking bytes, is no stall
// however long it waits.
class OutputStallWatch {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The bytes the terminal holds that have not gone down the line yet; -1: it cannot tell.
  using QueuedBytes = std::function<int(int line)>;

  // TIOCOUTQ: a serial line tells what waits in its driver, which goes down as a slow modem
  // takes it even while the program's write of 1 KB is not through; a pseudo-terminal tells 0.
  static int TerminalQueue(int line);

  OutputStallWatch(int line, std::chrono::milliseconds limit,
                   Clock clock = std::chrono::steady_clock::now,
                   QueuedBytes queued = TerminalQueue);

  // Whether the host can see a program's writes at all (/proc is there and tells a
  // process's own): without that a slow caller could not be told from a stalled one.
  static bool CanSeeWrites();

  // One look at the program; true once the caller has been stalled for the limit.
  bool Stalled(pid_t program);

 private:
  int line_;
  std::chrono::milliseconds limit_;
  Clock clock_;
  QueuedBytes queued_;
  std::chrono::steady_clock::time_point progressAt_;  // the last look that saw progress
  std::uint64_t written_ = 0;
  int held_ = -1;  // what the terminal held at the last look
  bool started_ = false;
};

}  // namespace quibe::terminal
