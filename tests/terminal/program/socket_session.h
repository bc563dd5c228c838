#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/terminal/program/vterm_screen.h"

namespace quibe::testing {

// The real quibe program as a door whose caller is on an inherited socket (a DOOR32.SYS
// with comm type 2), and the test as the caller's telnet client: the program's telnet
// commands are taken out of what it writes and kept, the rest is rendered by libvterm as a
// BBS caller's terminal shows it: every byte a code page 437 character. Every wait pumps and checks
// a condition until a deadline; nothing sleeps for a fixed time.
class SocketSession {
 public:
  // The socket reaches the program as descriptor SocketHandle; stdin and stdout are
  // /dev/null, so everything the caller sees must come through the socket.
  static constexpr int SocketHandle = 5;

  struct Launch {
    std::vector<std::string> arguments;  // after the program's name
    std::string stderrPath;              // empty: /dev/null
    // The socket as stdin and stdout instead, as inetd and a listener's Accept=yes hand it.
    bool onStandardIo = false;
    // A TCP connection over the loopback instead of a socket pair, as a telnet server's.
    bool overTcp = false;
  };

  // environment: "NAME=value" entries besides the usual ones.
  explicit SocketSession(const Launch& launch, const std::vector<std::string>& environment = {});
  // A caller already connected to a listener that started the program: no process of the
  // test's own, so the end shows as the socket closing (WaitForClose).
  explicit SocketSession(int connected);
  ~SocketSession();
  SocketSession(const SocketSession&) = delete;
  SocketSession& operator=(const SocketSession&) = delete;

  void Send(std::string_view bytes);  // raw bytes: the test writes its own telnet
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));

  // One read of what the program sent, as a client's read takes it: waits for bytes at most
  // the deadline, renders them and gives how many came (0: none).
  std::size_t ReadOnce(std::chrono::milliseconds deadline = std::chrono::seconds(10));

  const VtermScreen& Screen() const { return screen_; }
  // The program's telnet commands so far: (verb, option) pairs; subnegotiations as (250, option).
  const std::vector<std::pair<int, int>>& Commands() const { return commands_; }
  const std::string& Transcript() const { return transcript_; }  // every byte as it came

  // The line itself, for a ZMODEM program of the caller's that the test relays to it; what
  // the relay read comes back through Absorb, as if pumped, except that nothing in it is
  // answered (the protocol's bytes can look like a terminal query).
  int Line() const { return socket_; }
  void Absorb(std::string_view bytes);

  void HangUp();  // the caller's end of the socket closes
  // From here on nothing the program writes is read, as a caller whose client stopped reading
  // without hanging up; every wait then only lets time pass.
  void StopReading() { reading_ = false; }
  pid_t Pid() const { return pid_; }
  std::optional<int> WaitForExit(std::chrono::milliseconds deadline);
  bool WaitForClose(std::chrono::milliseconds deadline);  // the program's end closed the line

 private:
  void Pump(std::chrono::milliseconds wait);
  // Reads what the line holds, up to budget bytes (all of it, once the program has ended).
  void ReadWhatIsThere(std::size_t budget = static_cast<std::size_t>(-1));
  void Decode(std::string_view bytes);
  void AnswerQueries();
  void SendAnswers();

  int socket_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool closed_ = false;
  VtermScreen screen_;
  std::vector<std::pair<int, int>> commands_;
  std::string transcript_;
  std::string answers_;  // the terminal's answers, not yet sent
  int stage_ = 0;  // of the telnet decoder: 0 data, 1 after IAC, 2 option, 3 in SB, 4 IAC in SB
  int verb_ = 0;
  bool reading_ = true;
};

}  // namespace quibe::testing
