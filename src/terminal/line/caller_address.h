#pragma once

#include <string>

namespace quibe::terminal {

// Where a remote caller connects from, for the log: an address and a port; empty when the
// line is no network connection (a terminal, a pipe, a local socket pair).
struct CallerAddress {
  std::string host;  // "203.0.113.7", "2001:db8::1"
  int port = 0;
};

// REMOTE_ADDR and REMOTE_PORT as systemd passes them to a service of a socket with
// Accept=yes; else the peer of the socket line, as inetd and other listeners hand it over.
CallerAddress FindCallerAddress(int line);

}  // namespace quibe::terminal
