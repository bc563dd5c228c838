#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quibe::testing {

// Debian's systemd-socket-activate in its inetd mode with a connection each (--accept
// --inetd), as systemd runs a socket unit of Accept=yes: a quibe for every caller, the
// connection its standard input and output. The test binds the listening socket itself, on a
// free port of the loopback address, and hands it over as systemd does (LISTEN_FDS).
class ActivatedListener {
 public:
  struct Launch {
    std::vector<std::string> arguments;  // quibe's, after its name
    std::vector<std::string> settings;   // VAR=VALUE for each session (-E)
    std::string stderrPath;              // the listener's and the sessions' stderr
  };
  explicit ActivatedListener(const Launch& launch);
  ~ActivatedListener();  // the listener ends; the sessions go on until their callers hang up
  ActivatedListener(const ActivatedListener&) = delete;
  ActivatedListener& operator=(const ActivatedListener&) = delete;

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  // A caller's connection to the port, blocking; -1 when it could not connect.
  int Connect() const;
  // The port the caller's end of a connection has (what the session's peer is).
  static int LocalPort(int connection);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace quibe::testing
