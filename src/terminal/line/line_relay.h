#pragma once

#include <chrono>
#include <string>

#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// Moves bytes between the caller's connection and the program's line while the program runs:
// the master side of its pseudo-terminal, or the host's end of a socket pair. On a telnet
// connection the caller's bytes go through the session's telnet filter (its negotiations answered,
// IAC IAC read as one 0xFF) and every 0xFF of the program's doubled; otherwise every byte passes as
// it is. Each side is read only while what it sent before is still not taken by the other, so a
// program that writes faster than the caller reads waits for him, and nothing piles up without
// bound.
class LineRelay {
 public:
  // callerInput and callerOutput may be the same socket; telnet may be null.
  LineRelay(int callerInput, int callerOutput, int master, TelnetFilter* telnet);

  // Moves what is ready, sleeping in poll() at most `wait` until something is; a signal
  // for the session cuts the sleep short. False once the caller has gone (end of input, a
  // read or write error, a hung-up line).
  bool Pump(std::chrono::milliseconds wait);
  // The program has ended: what it wrote still goes to the caller, for at most `limit`.
  void Drain(std::chrono::milliseconds limit);
  // Bytes meant for the caller that skip the program (a cancel for the caller's ZMODEM
  // program); sent by the next Pump.
  void SendToCaller(std::string_view bytes);

  bool CallerGone() const { return gone_; }

 private:
  bool PumpOnce(std::chrono::milliseconds wait);  // false when nothing came in time
  void ReadCaller();
  void ReadProgram();
  void WriteProgram();
  void WriteCaller();

  int callerInput_;
  int callerOutput_;
  int master_;
  TelnetFilter* telnet_;
  bool callerIsSocket_ = false;
  std::string toProgram_;
  std::string toCaller_;
  std::string scratch_;
  std::string replies_;
  bool gone_ = false;
  bool programClosed_ = false;  // the program's side reads as ended (a socket's end)
};

}  // namespace quibe::terminal
