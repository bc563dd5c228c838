/*
 * Judges a stall by comparing each look at the program and the terminal with the look before. A
 * single sign of progress restarts the time limit. The counts and the time of the last progress
 * are kept between calls, so a stall shows only when the looks are repeated.
 */
#include "terminal/line/output_stall_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace quibe::terminal {

namespace {

// The bytes a process has handed to write() and its kin so far: "wchar" of /proc/PID/io.
std::optional<std::uint64_t> BytesWritten(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd == -1) return std::nullopt;
  char text[512];  // the whole file is some 100 bytes
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return std::nullopt;
  const std::string_view all(text, static_cast<std::size_t>(got));
  constexpr std::string_view Key = "wchar: ";
  const std::size_t at = all.find(Key);
  if (at == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const char* from = all.data() + at + Key.size();
  if (std::from_chars(from, all.data() + all.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

// Asks without waiting; a hang-up reported without POLLOUT counts as taking nothing.
bool TakesBytes(int line) {
  struct pollfd ready = {line, POLLOUT, 0};
  return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

}  // namespace

int OutputStallWatch::TerminalQueue(int line) {
  int held = 0;
  return ioctl(line, TIOCOUTQ, &held) == 0 ? held : -1;
}

OutputStallWatch::OutputStallWatch(int line, std::chrono::milliseconds limit, Clock clock,
                                   QueuedBytes queued)
    : line_(line), limit_(limit), clock_(std::move(clock)), queued_(std::move(queued)) {}

bool OutputStallWatch::CanSeeWrites() { return BytesWritten("/proc/self/io").has_value(); }

bool OutputStallWatch::Stalled(pid_t program) {
  const auto now = clock_();
  const std::optional<std::uint64_t> written =
      BytesWritten("/proc/" + std::to_string(program) + "/io");
  // Unreadable after all (the program changed its credentials): the terminal alone tells.
  const bool wrote = written.has_value() && (!started_ || *written != written_);
  // An unreadable count leaves the last known one for the next look to compare with.
  if (written) written_ = *written;
  const int held = queued_(line_);
  // Only a fall between two known counts is progress: 900 then 600 is, -1 then 600 is not.
  const bool drained = held >= 0 && held_ >= 0 && held < held_;
  held_ = held;
  // The first look has nothing to compare with, so it starts the limit. With a limit of 60 s and
  // progress last seen at 10 s, a stall is reported from 70 s on.
  if (!started_ || wrote || drained || TakesBytes(line_)) progressAt_ = now;
  started_ = true;
  return now - progressAt_ >= limit_;
}

}  // namespace quibe::terminal
