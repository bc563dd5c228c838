#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal/program/vterm_screen.h"

namespace quibe::testing {

// The real quibe program on a pseudo-terminal of 80 by 24, its output rendered by libvterm.
// Every wait pumps the program's output into the emulator and checks a condition until a
// deadline; nothing sleeps for a fixed time.
class PtySession {
 public:
  struct Launch {
    std::vector<std::string> arguments;  // after the program's name
    std::string program;                 // empty: the quibe of this build
    std::string workingDirectory;        // empty: the test's own
    std::string stderrPath;              // empty: stderr goes to the terminal too
    std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8"};
    bool utf8 = true;           // the emulated terminal's character set: UTF-8 or 8-bit
    bool answerQueries = true;  // the terminal answers cursor-position requests
    long fileSizeLimit = -1;    // bytes, as a BBS's `ulimit -f` sets it; -1: none
  };

  explicit PtySession(const Launch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view bytes);

  // Pumps output until condition holds; false when the deadline passed first.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));
  bool WaitForText(int row, std::string_view text,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // Rows and columns count from 1, as the module counts them.
  std::string Row(int row) const;  // the row's 80 cells, trailing blanks removed
  ScreenCell Cell(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;
  std::string Screen() const;  // every row, for failure messages
  const VtermScreen& Terminal() const { return *screen_; }
  // Bytes put straight to the emulated terminal as if the program had written them: the test's
  // own look at the modes the terminal is in, which changes the screen the test sees.
  void WriteToTerminal(std::string_view bytes) { screen_->Input(bytes); }
  // Every byte the program has written so far, as it came.
  const std::string& Transcript() const { return transcript_; }

  // The exit status once the program has ended within the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds deadline);

  // The line itself, for a ZMODEM program of the caller's that the test relays to it; what
  // the relay read comes back through Absorb, as if pumped, except that nothing in it is
  // answered (the protocol's bytes can look like a terminal query).
  int Line() const { return master_; }
  void Absorb(std::string_view bytes);

  void HangUp();  // closes the line's far end, as a modem dropping the carrier
  // From here on nothing the program writes is read, as a caller whose client stopped reading;
  // every wait then only lets time pass.
  void StopReading() { reading_ = false; }
  void Signal(int number);
  // The signal a signal key raises (SIGINT, SIGQUIT, SIGTSTP), sent by the terminal driver to
  // the line's foreground group whatever the modes, as the driver sends a key's signal.
  void SignalFromTheLine(int number);
  pid_t Pid() const { return pid_; }
  // The terminal modes of the line now, read through the test's own descriptor.
  struct termios Modes() const;
  const struct termios& ModesAtStart() const { return modesAtStart_; }
  // Sets the line's modes, as a shell does when it takes the terminal back from a stopped job.
  void SetModes(const struct termios& modes);
  // User and system CPU time the program has used so far, in clock ticks.
  long CpuTicks() const;

 private:
  void Pump(std::chrono::milliseconds wait);
  void ReadWhatIsThere();

  int master_ = -1;
  int slave_ = -1;  // kept open so the line's modes can be read after the program ends
  pid_t pid_ = -1;
  std::optional<int> status_;
  struct termios modesAtStart_ = {};
  std::unique_ptr<VtermScreen> screen_;
  std::string transcript_;
  std::string answers_;  // the terminal's answers, still to send
  bool reading_ = true;
};

}  // namespace quibe::testing
