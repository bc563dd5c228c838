#include "host/terminal/caller_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "host/caller_gone.h"
#include "host/terminal/session_signals.h"

namespace quibe::terminal {

CallerInput::CallerInput(int fd, Charset charset, std::chrono::seconds idleLimit,
                         TerminalOutput& output)
    : fd_(fd), decoder_(charset), idleLimit_(idleLimit), output_(output), lastByte_(Clock::now()) {}

void CallerInput::ThrowIfGone() {
  if (const int signal = PendingSignal(); signal != 0) {
    // SIGHUP is what a dropped line sends; the others are someone ending the session.
    throw CallerGone{signal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
  }
  if (!output_.Flush()) throw CallerGone{GoneReason::Hangup};
}

std::optional<DecodedKey> CallerInput::Next(std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    if (decoder_.HasKey()) return decoder_.TakeKey();
    ThrowIfGone();
    if (ended_) {
      // What the caller typed before hanging up is still read; then the session ends.
      if (!decoder_.Incomplete()) throw CallerGone{GoneReason::Hangup};
      decoder_.Expire();
      continue;
    }
    const Clock::time_point now = Clock::now();
    const bool idleLimited = idleLimit_.count() > 0;
    const Clock::time_point idleEnd = lastByte_ + idleLimit_;
    if (idleLimited && now >= idleEnd) throw CallerGone{GoneReason::Idle};
    const Clock::time_point sequenceEnd = lastByte_ + EscapeSequenceWait;
    if (decoder_.Incomplete() && now >= sequenceEnd) {
      decoder_.Expire();
      continue;
    }
    if (now >= deadline) return std::nullopt;

    Clock::time_point wake = deadline;
    if (idleLimited) wake = std::min(wake, idleEnd);
    if (decoder_.Incomplete()) wake = std::min(wake, sequenceEnd);
    ReadUntil(wake);
  }
}

DecodedKey CallerInput::Wait() {
  for (;;) {
    if (std::optional<DecodedKey> key = Next(std::chrono::hours(1))) return *key;
  }
}

void CallerInput::ReadUntil(Clock::time_point wake) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
  struct pollfd ready = {fd_, POLLIN, 0};
  const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 1)));
  if (polled == -1) {
    if (errno != EINTR) ended_ = true;  // a signal is seen at the top of the next round
    return;
  }
  if (polled == 0) return;
  if ((ready.revents & POLLNVAL) != 0) {
    ended_ = true;
    return;
  }
  // POLLHUP with bytes still buffered reads them first; the read that finds none ends it.
  unsigned char bytes[256];
  const ssize_t count = read(fd_, bytes, sizeof bytes);
  if (count > 0) {
    for (ssize_t i = 0; i < count; ++i) decoder_.Add(bytes[i]);
    lastByte_ = Clock::now();
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;  // end of input, or EIO from a terminal that has hung up
  }
}

}  // namespace quibe::terminal
