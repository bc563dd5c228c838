#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/line/line_writer.h"
#include "terminal/wire/output_translation.h"
#include "terminal/wire/screen_model.h"

namespace quibe::terminal {

// The output side of the caller's line: bytes are collected and sent in one go before each
// wait for input (or when much has piled up), never byte by byte. A write that fails or
// makes no progress for long marks the caller as gone; what is written after that is
// dropped, and the next wait for input ends the session.
class TerminalOutput {
 public:
  TerminalOutput(int fd, Charset charset);

  Charset charset() const { return charset_; }
  void SetCharset(Charset charset);
  // From here on the output goes through a model of the caller's screen, and each flush
  // sends only what changes what the caller sees (screen_model.h). Only for an ANSI
  // terminal: the model speaks ANSI.
  void ModelTheScreen();
  // The caller's terminal speaks ANSI (implied by the model).
  void SpeakAnsi() { ansi_ = true; }
  // Something other than this output has written to the caller's screen: a program run for
  // him. On an ANSI terminal, what such a program may have left set that the host's screens
  // rely on (a scroll region, a line-drawing character set, insert or origin mode, ...) is set
  // back before anything is drawn again.
  void ScreenChangedElsewhere();
  // The caller's screen was written over by someone else while this process was stopped:
  // with the model, the whole screen is sent again at once (the plain output has nothing to
  // send again).
  void RepaintAfterStop();
  // The top row as the caller sees it (nothing without the model, or while the screen is
  // not known), and such a row put back: the next flush sends what differs.
  std::optional<std::array<Cell, ModelColumns>> TopRow() const;
  void PutTopRowBack(const std::array<Cell, ModelColumns>& cells);
  // A write that makes no progress for limit marks the caller as gone, when that is sooner
  // than the usual 30 seconds: a caller who never reads is idle, and the idle time-out holds.
  void LimitStall(std::chrono::milliseconds limit);
  // That limit, for the relay that carries a program's bytes to the caller.
  std::chrono::milliseconds StallLimit() const { return stallLimit_; }
  // On a telnet connection every 0xFF that goes out is doubled, as IAC IAC.
  void SpeakTelnet() { telnet_ = true; }

  void Module(std::string_view bytes);  // the module's bytes, translated (no "\t" here)
  void Text(std::string_view cp437);    // host text: code page 437, control bytes kept
  void Raw(std::string_view bytes);     // terminal bytes as they are
  // A program's own bytes relayed to the caller (a transfer's): never read by the screen
  // model, which sends what it owes first and from then on takes the screen as unknown.
  void Program(std::string_view bytes);
  void Negotiation(std::string_view telnet);  // telnet commands, never doubled

  // Sends what is collected. The final flush of a run gives up sooner on a stalled line and
  // leaves the pen last asked for in force.
  // False when the caller's line is gone.
  bool Flush(bool final = false);

 private:
  void Append(std::string_view terminalBytes);
  void Send(std::string_view terminalBytes);
  void FlushWhenLarge();

  LineWriter writer_;
  Charset charset_;
  bool telnet_ = false;
  bool ansi_ = false;
  std::string translated_;  // scratch for one call's bytes before telnet doubling
  std::string pending_;
  std::optional<ScreenModel> model_;
  std::string painted_;            // scratch for what the model sends
  std::uint8_t colorInForce_ = 0;  // the colour code sent last; 0 when unknown
  bool gone_ = false;
  std::chrono::milliseconds stallLimit_;
};

}  // namespace quibe::terminal
