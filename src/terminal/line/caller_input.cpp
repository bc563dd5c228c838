#include "terminal/line/caller_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "host/caller_gone.h"
#include "terminal/line/session_signals.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

// Notices stand right-aligned on row 1, where the module shows only its title: columns 30
// to 79, blank-padded so that a shorter notice covers a longer one.
constexpr std::size_t NoticeWidth = 50;
constexpr int NoticeColumn = 80 - static_cast<int>(NoticeWidth);
// ESC 7 and ESC 8 (DEC), ESC [ s and ESC [ u (ANSI.SYS); "\033" is ESC, then the digit.
constexpr std::string_view SaveCursor = "\0337\x1b[s";
constexpr std::string_view RestoreCursor = "\x1b[u\0338";

}  // namespace

CallerInput::CallerInput(int fd, Charset charset, const CallerSettings& settings,
                         TerminalOutput& output)
    : fd_(fd),
      decoder_(charset),
      output_(output),
      line_(settings.clock != nullptr ? *settings.clock : SteadyLineClock()),
      clock_(settings.clockRate, line_),
      timer_(settings.limits, clock_.Now()),
      ansi_(settings.ansi),
      telnet_(settings.telnet),
      modes_(settings.modes),
      lastByte_(line_.Now()) {}

void CallerInput::ThrowIfGone() {
  if (const int signal = PendingSignal(); signal != 0) {
    // SIGHUP is what a dropped line sends; the others are someone ending the session.
    throw CallerGone{signal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
  }
  if (!output_.Flush()) throw CallerGone{GoneReason::Hangup};
}

void CallerInput::ShowNotice(const std::string& text) {
  if (!ansi_) {
    output_.Text("\r\n" + text + "\r\n");
    return;
  }
  // The cursor is saved and restored both the DEC way and the ANSI.SYS way, since terminals
  // know one or the other or both. The DEC restore brings the colours back too; where only
  // the ANSI.SYS pair works, the module's screen colours are the best guess.
  std::string padded = text.substr(0, NoticeWidth);
  padded.insert(0, NoticeWidth - padded.size(), ' ');
  output_.Raw(std::string(SaveCursor) + "\x1b[1;" + std::to_string(NoticeColumn) + "H" +
              roles::Notice);
  output_.Text(padded);
  output_.Raw(roles::Ground + std::string(RestoreCursor));
}

std::optional<DecodedKey> CallerInput::Next(std::chrono::milliseconds wait, LoneEscape escape) {
  const TimePoint deadline = line_.Now() + wait;
  for (;;) {
    if (ContinuedSinceLastLook()) {
      if (modes_ != nullptr) modes_->Reassert();
      output_.RepaintAfterStop();
    }
    if (decoder_.HasKey()) {
      const DecodedKey key = decoder_.TakeKey();
      // The idle warning is untrue once a key came: what it drew over comes back.
      if (underIdleWarning_) output_.PutTopRowBack(*underIdleWarning_);
      underIdleWarning_.reset();
      // Only a key that reaches the session shows the caller at the keys.
      timer_.Activity(clock_.Now());
      return key;
    }
    const SessionTimer::Event event = timer_.Check(clock_.Now());
    if (event.kind == SessionTimer::Event::Kind::End) throw CallerGone{event.reason};
    if (event.kind == SessionTimer::Event::Kind::Notice) {
      // A later notice draws over the warning itself.
      underIdleWarning_ = event.idleWarning ? output_.TopRow() : std::nullopt;
      ShowNotice(event.text);
    }
    ThrowIfGone();
    if (ended_) {
      // What the caller typed before hanging up is still read; then the session ends.
      if (!decoder_.Incomplete()) throw CallerGone{GoneReason::Hangup};
      decoder_.Expire();
      continue;
    }
    if (escape == LoneEscape::AtOnce && decoder_.EscapeAlone()) {
      // Bytes already here belong with the Escape; with none, it goes to the reader now.
      if (!ReadUntil(std::nullopt)) decoder_.PassEscape();
      continue;
    }
    const TimePoint now = line_.Now();
    const TimePoint sequenceEnd =
        lastByte_ + std::chrono::duration_cast<TimePoint::duration>(EscapeSequenceWait);
    if (decoder_.Incomplete() && now >= sequenceEnd) {
      decoder_.Expire();
      continue;
    }
    if (now >= deadline) return std::nullopt;

    TimePoint wake = deadline;
    if (const SessionTime next = timer_.NextEvent(); next != SessionTime::max()) {
      wake = std::min(wake, now + clock_.RealWait(next - clock_.Now()));
    }
    if (decoder_.Incomplete()) wake = std::min(wake, sequenceEnd);
    ReadUntil(wake);
  }
}

DecodedKey CallerInput::Wait() {
  for (;;) {
    if (std::optional<DecodedKey> key = Next(std::chrono::hours(1))) return *key;
  }
}

void CallerInput::Feed(std::string_view bytes) {
  for (const char c : bytes) decoder_.Add(static_cast<std::uint8_t>(c));
}

void CallerInput::NoteActivity() {
  timer_.Activity(clock_.Now());
  lastByte_ = line_.Now();
}

bool CallerInput::ReadUntil(std::optional<TimePoint> wake) {
  struct pollfd ready = {fd_, POLLIN, 0};
  // Looking at what is there already takes no time on any clock.
  const int polled = wake ? line_.WaitForLine(ready, *wake) : PollUnlessSignalled(&ready, 1, 0);
  if (polled == -1) {
    if (errno != EINTR) ended_ = true;  // a signal is seen at the top of the next round
    return false;
  }
  if (polled == 0) return false;
  if ((ready.revents & POLLNVAL) != 0) {
    ended_ = true;
    return false;
  }
  // POLLHUP with bytes still buffered reads them first; the read that finds none ends it.
  char bytes[256];
  const ssize_t count = read(fd_, bytes, sizeof bytes);
  if (count > 0) {
    std::string_view received(bytes, static_cast<std::size_t>(count));
    std::string data;
    if (telnet_ != nullptr) {
      std::string replies;
      telnet_->Receive(received, data, replies);
      if (!replies.empty()) output_.Negotiation(replies);
      received = data;
    }
    // Negotiations alone (a client's keep-alive) are no sign of the caller at the keys, and
    // bytes are not either until they make a key (Next).
    if (!received.empty()) {
      Feed(received);
      lastByte_ = line_.Now();
    }
    return true;
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;  // end of input, or EIO from a terminal that has hung up
  }
  return false;
}

}  // namespace quibe::terminal
