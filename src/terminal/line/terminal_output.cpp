#include "terminal/line/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "terminal/line/session_signals.h"
#include "terminal/line/write_stall.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t LargeOutput = 16384;
constexpr auto PollStep = std::chrono::milliseconds(55);
// A line that takes nothing for half a second at the run's end, or once a signal asks it to
// end, counts as gone.
constexpr auto FinalStallLimit = std::chrono::milliseconds(500);

// The terminal's state as the host's screens need it, after a program that may have changed
// it: the whole screen to scroll in, ASCII in G0 and G1 with G0 shifted in, insert, origin and
// new-line modes off, auto-wrap on, the cursor shown, a screen not reversed, cursor and keypad
// keys in their usual modes, no mouse or paste reports (they would read as keys); the plain
// pen follows. Each is a sequence of its own, which a terminal that lacks it skips whole.
constexpr char TerminalStateBack[] =
    "\x1b[r\x1b(B\x1b)B\x0f\x1b[4l\x1b[20l\x1b[?6l\x1b[?7h\x1b[?25h\x1b[?5l\x1b[?1l\x1b>"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?2004l";

}  // namespace

TerminalOutput::TerminalOutput(int fd, Charset charset)
    : writer_(fd), charset_(charset), stallLimit_(LongestWriteStall) {}

void TerminalOutput::LimitStall(std::chrono::milliseconds limit) {
  // The limit can only shrink: after 10 seconds, a call with 20 seconds, zero or a negative value
  // changes nothing.
  if (limit > std::chrono::milliseconds(0) && limit < stallLimit_) stallLimit_ = limit;
}

void TerminalOutput::SetCharset(Charset charset) {
  charset_ = charset;
  if (model_) model_->SetCharset(charset);
}

void TerminalOutput::ModelTheScreen() {
  ansi_ = true;
  if (!model_) model_.emplace(charset_);
}

void TerminalOutput::ScreenChangedElsewhere() {
  colorInForce_ = 0;  // the program's colours may be in force
  if (model_) {
    painted_.clear();
    model_->Forget(painted_);
    Send(painted_);
  }
  // Through the model, which passes it on as it stands and takes the plain pen from it.
  if (ansi_ && !gone_) {
    Append(TerminalStateBack);
    Append(roles::TerminalDefault);
  }
}

void TerminalOutput::RepaintAfterStop() {
  if (!model_ || gone_) return;
  // Repaint is given no buffer; the Paint inside Flush collects the bytes.
  model_->Repaint();
  Flush();
}

std::optional<std::array<Cell, ModelColumns>> TerminalOutput::TopRow() const {
  if (!model_ || !model_->Known()) return std::nullopt;
  return model_->RowCells(0);
}

void TerminalOutput::PutTopRowBack(const std::array<Cell, ModelColumns>& cells) {
  if (model_) model_->PutRowBack(0, cells);
}

void TerminalOutput::Module(std::string_view bytes) {
  if (gone_) return;
  translated_.clear();
  TranslateOutput(bytes, charset_, colorInForce_, translated_);
  Append(translated_);
}

void TerminalOutput::Text(std::string_view cp437) {
  if (gone_) return;
  colorInForce_ = 0;  // host text may bring colours of its own
  translated_.clear();
  AppendCp437(cp437, charset_, translated_);
  Append(translated_);
}

void TerminalOutput::Raw(std::string_view bytes) {
  if (gone_) return;
  colorInForce_ = 0;
  Append(bytes);
}

void TerminalOutput::Program(std::string_view bytes) {
  if (gone_) return;
  colorInForce_ = 0;
  if (model_) {
    // Paint must come before Forget: both add to painted_, and the program's bytes may follow only
    // after them.
    painted_.clear();
    model_->Paint(painted_);
    model_->Forget(painted_);
    Send(painted_);
  }
  Send(bytes);
  FlushWhenLarge();
}

void TerminalOutput::Negotiation(std::string_view telnet) {
  if (gone_) return;
  // Going round Send keeps each command's own 0xFF single; doubled, it would be read as data.
  pending_.append(telnet);
  FlushWhenLarge();
}

void TerminalOutput::Append(std::string_view terminalBytes) {
  if (!model_) {
    Send(terminalBytes);
    FlushWhenLarge();
    return;
  }
  painted_.clear();
  model_->Input(terminalBytes, painted_);
  Send(painted_);
  FlushWhenLarge();
}

void TerminalOutput::Send(std::string_view terminalBytes) {
  if (telnet_) {
    // Escaping happens here, so pending_ holds bytes exactly as they go on the wire and Flush can
    // cut them anywhere.
    AppendTelnetEscaped(terminalBytes, pending_);
  } else {
    pending_.append(terminalBytes);
  }
}

void TerminalOutput::FlushWhenLarge() {
  if (pending_.size() >= LargeOutput) Flush();
}

bool TerminalOutput::Flush(bool final) {
  if (gone_) {
    pending_.clear();
    return false;
  }
  if (model_) {
    painted_.clear();
    model_->Paint(painted_, final ? PenAtEnd::Wanted : PenAtEnd::AsNeeded);
    Send(painted_);
  }
  std::size_t sent = 0;
  auto lastProgress = Clock::now();
  while (sent < pending_.size()) {
    const bool hurry = final || PendingSignal() != 0;
    if (Clock::now() - lastProgress > (hurry ? FinalStallLimit : stallLimit_)) {
      gone_ = true;
      break;
    }
    const ssize_t written = writer_.Write(std::string_view(pending_).substr(sent));
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
      lastProgress = Clock::now();
      continue;
    }
    if (written == -1 && errno != EINTR && errno != EAGAIN) {
      gone_ = true;  // EIO after a hangup, EPIPE from a closed socket
      break;
    }
    // The line takes nothing now: a sleep until it does, or a look at the time again.
    struct pollfd ready = {writer_.Descriptor(), POLLOUT, 0};
    const int polled = poll(&ready, 1, static_cast<int>(PollStep.count()));
    if (polled == -1 && errno != EINTR) {
      gone_ = true;
      break;
    }
    if (polled > 0 && (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      gone_ = true;
      break;
    }
  }
  pending_.clear();
  return !gone_;
}

}  // namespace quibe::terminal
