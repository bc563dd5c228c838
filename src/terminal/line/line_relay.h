#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/line/line_writer.h"
#include "terminal/line/write_stall.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// Moves bytes between the caller's connection and the program's line while the program runs:
// the master side of its pseudo-terminal, or the host's end of a socket pair. On a telnet
// connection the caller's bytes go through the session's telnet filter (its negotiations answered,
// IAC IAC read as one 0xFF) and every 0xFF of the program's doubled; otherwise every byte passes as
// it is. Each side is read only while what it sent before is still not taken by the other, so a
// program that writes faster than the caller reads waits for him, and nothing piles up without
// bound. A caller who takes none of what waits for him for the stall limit counts as gone, as
// when the session's own writes stall: one who stops reading does not hold the node.
class LineRelay {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // callerInput and callerOutput may be the same socket; telnet may be null. The clock
  // times the stall limit and the waits of Pump and Drain.
  LineRelay(int callerInput, int callerOutput, int master, TelnetFilter* telnet,
            std::chrono::milliseconds stallLimit = LongestWriteStall,
            Clock clock = std::chrono::steady_clock::now);

  // Moves what is ready, sleeping in poll() at most `wait` until something is; a signal
  // for the session cuts the sleep short. False once the caller has gone (end of input, a
  // read or write error, a hung-up line).
  bool Pump(std::chrono::milliseconds wait);
  // The program has ended: what it wrote still goes to the caller, for at most `limit`.
  void Drain(std::chrono::milliseconds limit);
  // Bytes meant for the caller that skip the program (a cancel for the caller's ZMODEM
  // program); sent by the next Pump.
  void SendToCaller(std::string_view bytes);
  // Shows watch every byte the caller sends the program, in order, as the program gets it
  // (after telnet), as it is read; empty: none.
  void WatchCaller(std::function<void(std::string_view)> watch) { watchCaller_ = std::move(watch); }
  // The caller's line is slow (a modem): what waits for him goes in small pieces, each tried
  // now and then whether or not the line says it takes bytes. A pseudo-terminal makes room
  // for a writer only as whole pieces of its buffer are taken, and says it takes bytes only
  // once its other side has nearly emptied it: written large, a slow caller's progress would
  // show only every few kilobytes, and he would count as stalled while he reads.
  void ForASlowLine() { callerPiece_ = SlowLinePiece; }

  bool CallerGone() const { return gone_; }
  // Gone because he took nothing for the stall limit.
  bool CallerStalled() const { return stalled_; }

 private:
  bool PumpOnce(std::chrono::milliseconds wait);  // false when nothing came in time
  void ReadCaller();
  void ReadProgram();
  void WriteProgram();
  void WriteCaller();
  void QueueForCaller(std::string_view bytes);
  bool Stalled();  // marks the caller gone once what waits for him has waited too long
  std::size_t WaitingForCaller() const { return toCaller_.size() - toCallerSent_; }

  int callerInput_;
  int callerOutput_;
  int master_;
  TelnetFilter* telnet_;
  std::chrono::milliseconds stallLimit_;
  Clock clock_;
  std::chrono::steady_clock::time_point callerWaitingSince_;  // the last progress to him
  LineWriter writer_;                                         // the caller's output
  std::string toProgram_;
  std::string toCaller_;
  std::size_t toCallerSent_ = 0;  // the front of toCaller_ that has gone to him
  std::string scratch_;
  std::string escaped_;
  std::string replies_;
  bool gone_ = false;
  bool stalled_ = false;
  bool programClosed_ = false;  // the program's side reads as ended (a socket's end)
  static constexpr std::size_t SlowLinePiece = 16;
  std::size_t callerPiece_ = 0;  // the most one write to him takes; 0: all that waits
  std::function<void(std::string_view)> watchCaller_;
};

}  // namespace quibe::terminal
