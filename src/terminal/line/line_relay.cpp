#include "terminal/line/line_relay.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "terminal/line/session_signals.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t ReadSize = 65536;
// A side is read again only when less than this waits for the other.
constexpr std::size_t Backlog = 65536;
constexpr auto DrainStep = std::chrono::milliseconds(20);
// How often a write to a slow line is tried while the line does not say it takes bytes.
constexpr auto SlowLineRetry = std::chrono::milliseconds(20);

bool Retry(ssize_t result) { return result == -1 && (errno == EINTR || errno == EAGAIN); }

}  // namespace

LineRelay::LineRelay(int callerInput, int callerOutput, int master, TelnetFilter* telnet,
                     std::chrono::milliseconds stallLimit, Clock clock)
    : callerInput_(callerInput),
      callerOutput_(callerOutput),
      master_(master),
      telnet_(telnet),
      stallLimit_(stallLimit),
      clock_(std::move(clock)),
      writer_(callerOutput) {
  scratch_.resize(ReadSize);
}

void LineRelay::SendToCaller(std::string_view bytes) {
  if (telnet_ == nullptr) {
    QueueForCaller(bytes);
    return;
  }
  escaped_.clear();
  AppendTelnetEscaped(bytes, escaped_);
  QueueForCaller(escaped_);
}

void LineRelay::QueueForCaller(std::string_view bytes) {
  // The stall is timed from when something first waits for him, not from his last read.
  if (WaitingForCaller() == 0 && !bytes.empty()) callerWaitingSince_ = clock_();
  toCaller_.append(bytes);
}

bool LineRelay::Stalled() {
  if (!gone_ && WaitingForCaller() != 0 && clock_() - callerWaitingSince_ >= stallLimit_) {
    gone_ = true;
    stalled_ = true;
  }
  return stalled_;
}

bool LineRelay::Pump(std::chrono::milliseconds wait) {
  // Bytes keep moving until the time is up, so a transfer in full flow costs one poll() a
  // block, not a return to the waiter's checks.
  const auto end = clock_() + wait;
  while (!gone_ && !Stalled()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_());
    if (left.count() <= 0 || !PumpOnce(left)) break;
  }
  return !gone_;
}

bool LineRelay::PumpOnce(std::chrono::milliseconds wait) {
  enum { CallerIn, Master, CallerOut };
  std::array<struct pollfd, 3> fds = {};
  fds[CallerIn] = {toProgram_.size() < Backlog ? callerInput_ : -1, POLLIN, 0};
  short masterEvents = WaitingForCaller() < Backlog && !programClosed_ ? POLLIN : 0;
  if (!toProgram_.empty()) masterEvents |= POLLOUT;
  fds[Master] = {masterEvents != 0 ? master_ : -1, masterEvents, 0};
  fds[CallerOut] = {WaitingForCaller() != 0 ? callerOutput_ : -1, POLLOUT, 0};
  const bool retry = callerPiece_ != 0 && WaitingForCaller() != 0;
  const int ready = PollUnlessSignalled(
      fds.data(), fds.size(),
      static_cast<int>(retry ? std::min(wait, SlowLineRetry).count() : wait.count()));
  if (ready == 0 && retry) {
    const std::size_t waiting = WaitingForCaller();
    WriteCaller();
    return WaitingForCaller() != waiting;  // he took some: the time left goes on
  }
  if (ready <= 0) return false;  // the time is up, or a signal the caller of Pump looks at
  if ((fds[CallerIn].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadCaller();
  const bool fromProgram = (fds[Master].revents & (POLLIN | POLLHUP)) != 0;
  if (fromProgram) ReadProgram();
  if ((fds[Master].revents & POLLOUT) != 0) WriteProgram();
  // What was just read goes on at once: the line most often takes it, and a poll() for
  // that alone would double the relay's system calls in a transfer.
  if (WaitingForCaller() != 0 &&
      (fromProgram || (fds[CallerOut].revents & (POLLOUT | POLLHUP | POLLERR)) != 0)) {
    WriteCaller();
  }
  return true;
}

void LineRelay::ReadCaller() {
  const ssize_t got = read(callerInput_, scratch_.data(), scratch_.size());
  if (Retry(got)) return;
  if (got <= 0) {
    gone_ = true;
    return;
  }
  const std::string_view bytes(scratch_.data(), static_cast<std::size_t>(got));
  const std::size_t before = toProgram_.size();
  if (telnet_ == nullptr) {
    toProgram_.append(bytes);
  } else {
    replies_.clear();
    telnet_->Receive(bytes, toProgram_, replies_);
    QueueForCaller(replies_);  // negotiation, never doubled
  }
  if (watchCaller_) watchCaller_(std::string_view(toProgram_).substr(before));
}

void LineRelay::ReadProgram() {
  if (programClosed_) return;
  const ssize_t got = read(master_, scratch_.data(), scratch_.size());
  if (got == 0) programClosed_ = true;  // a socket pair's end: the program closed its line
  if (got <= 0) return;                 // EAGAIN, or EIO once nothing holds the program's side
  SendToCaller(std::string_view(scratch_.data(), static_cast<std::size_t>(got)));
}

void LineRelay::WriteProgram() {
  const ssize_t put = write(master_, toProgram_.data(), toProgram_.size());
  if (put > 0) toProgram_.erase(0, static_cast<std::size_t>(put));
  // A failed write to the program's line drops nothing the caller could notice: the
  // program is going, and its end is what the host waits for.
}

void LineRelay::WriteCaller() {
  // On a slow line, piece after piece while the line takes them whole.
  for (bool more = true; more && WaitingForCaller() != 0;) {
    std::string_view waiting = std::string_view(toCaller_).substr(toCallerSent_);
    if (callerPiece_ != 0) waiting = waiting.substr(0, callerPiece_);
    const ssize_t put = writer_.Write(waiting);
    if (Retry(put)) return;
    if (put <= 0) {
      gone_ = true;  // EPIPE, ECONNRESET, EIO after a hangup
      return;
    }
    more = callerPiece_ != 0 && static_cast<std::size_t>(put) == waiting.size();
    toCallerSent_ += static_cast<std::size_t>(put);
    callerWaitingSince_ = clock_();
    if (toCallerSent_ == toCaller_.size()) {
      toCaller_.clear();
      toCallerSent_ = 0;
    } else if (toCallerSent_ >= Backlog) {
      // What went is dropped from the front only now and then, not after every write.
      toCaller_.erase(0, toCallerSent_);
      toCallerSent_ = 0;
    }
  }
}

void LineRelay::Drain(std::chrono::milliseconds limit) {
  const auto end = clock_() + limit;
  while (!gone_ && !Stalled() && clock_() < end) {
    // Whatever the program left in its line, then until the caller has it all.
    ReadProgram();
    if (WaitingForCaller() == 0) {
      // A pseudo-terminal hands bytes on a moment after they were written.
      struct pollfd master = {master_, POLLIN, 0};
      if (programClosed_ || poll(&master, 1, static_cast<int>(DrainStep.count())) <= 0 ||
          (master.revents & POLLIN) == 0) {
        return;
      }
      continue;
    }
    struct pollfd out = {callerOutput_, POLLOUT, 0};
    if (poll(&out, 1, static_cast<int>(DrainStep.count())) > 0 || callerPiece_ != 0) WriteCaller();
  }
}

}  // namespace quibe::terminal
