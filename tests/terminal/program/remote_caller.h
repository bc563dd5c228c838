#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

// A caller of the real quibe on either kind of line, behind one face: a pseudo-terminal, or a
// socket that speaks telnet (an inherited one, or a listener's connection).
class RemoteCaller {
 public:
  virtual ~RemoteCaller() = default;
  virtual void Send(std::string_view bytes) = 0;
  virtual bool WaitUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds deadline) = 0;
  virtual std::string Screen() const = 0;
  virtual const std::string& Transcript() const = 0;
  virtual int Line() const = 0;
  virtual void Absorb(std::string_view bytes) = 0;
  virtual bool Telnet() const = 0;

  bool WaitForScreen(std::string_view text,
                     std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Waits for quibe's side of a transfer to begin (after the last one), then runs the
  // caller's rz or sz in directory on the line, as a caller's terminal starts its own; the
  // program's exit status, or -1 when no transfer began.
  int Transfer(std::vector<std::string> command, const std::string& directory, bool download,
               std::chrono::milliseconds deadline = std::chrono::seconds(20));

 private:
  std::size_t searchFrom_ = 0;
};

class PtyCaller : public RemoteCaller {
 public:
  explicit PtyCaller(const PtySession::Launch& launch) : session(launch) {}
  void Send(std::string_view bytes) override { session.Send(bytes); }
  bool WaitUntil(const std::function<bool()>& c, std::chrono::milliseconds d) override {
    return session.WaitUntil(c, d);
  }
  std::string Screen() const override { return session.Screen(); }
  const std::string& Transcript() const override { return session.Transcript(); }
  int Line() const override { return session.Line(); }
  void Absorb(std::string_view bytes) override { session.Absorb(bytes); }
  bool Telnet() const override { return false; }

  PtySession session;
};

class TelnetCaller : public RemoteCaller {
 public:
  explicit TelnetCaller(const SocketSession::Launch& launch) : session(launch) {}
  explicit TelnetCaller(int connected) : session(connected) {}
  void Send(std::string_view bytes) override { session.Send(bytes); }
  bool WaitUntil(const std::function<bool()>& c, std::chrono::milliseconds d) override {
    return session.WaitUntil(c, d);
  }
  std::string Screen() const override { return session.Screen().Screen(); }
  const std::string& Transcript() const override { return session.Transcript(); }
  int Line() const override { return session.Line(); }
  void Absorb(std::string_view bytes) override { session.Absorb(bytes); }
  bool Telnet() const override { return true; }

  SocketSession session;
};

}  // namespace quibe::testing
