/*
 * Checks the caller's address as found from a connected socket's peer and from REMOTE_ADDR and
 * REMOTE_PORT. The first test makes real loopback TCP connections through a helper; the second
 * passes no socket and sets the variables. The environment is shared by the whole process, so the
 * first test clears REMOTE_ADDR before it starts and the second removes both variables when done.
 */
#include "terminal/line/caller_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace quibe::terminal {

namespace {

// A connection accepted on a listener of the given family's "any" address, from 127.0.0.1:
// the accepted end (the session's line) and the caller's port.
struct Accepted {
  // Stays -1 when the setup fails; otherwise whoever receives it must close it.
  int line = -1;
  int callerPort = 0;
};

Accepted AcceptFromLoopback(int family) {
  const int listener = socket(family, SOCK_STREAM, 0);
  sockaddr_storage address = {};
  socklen_t size = 0;
  if (family == AF_INET6) {
    auto* any = reinterpret_cast<sockaddr_in6*>(&address);
    any->sin6_family = AF_INET6;
    any->sin6_addr = in6addr_any;
    const int both = 0;
    setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &both, sizeof both);
    size = sizeof(sockaddr_in6);
  } else {
    auto* any = reinterpret_cast<sockaddr_in*>(&address);
    any->sin_family = AF_INET;
    any->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size = sizeof(sockaddr_in);
  }
  Accepted accepted;
  // The port is left 0, so the system picks a free one and getsockname reads it back.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener);
    return accepted;
  }
  // Still in network byte order, as sin_port below needs it; converting it here would spoil the
  // connect.
  const int port = family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                      : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
  const int caller = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_port = static_cast<in_port_t>(port);
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The listener's backlog completes the connection, so connect returns before accept is called
  // and one thread can do both.
  if (connect(caller, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) == 0) {
    accepted.line = accept(listener, nullptr, nullptr);
    sockaddr_in own = {};
    socklen_t ownSize = sizeof own;
    getsockname(caller, reinterpret_cast<sockaddr*>(&own), &ownSize);
    accepted.callerPort = ntohs(own.sin_port);
  }
  close(caller);
  close(listener);
  return accepted;
}

TEST(CallerAddress, ThePeerOfTheLineIsNamedAsTheCallerConnected) {
  unsetenv("REMOTE_ADDR");
  for (const int family : {AF_INET, AF_INET6}) {
    SCOPED_TRACE(family == AF_INET ? "a listener of IPv4" : "a listener on [::]");
    const Accepted accepted = AcceptFromLoopback(family);
    ASSERT_NE(accepted.line, -1);
    const CallerAddress address = FindCallerAddress(accepted.line);
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, accepted.callerPort);
    close(accepted.line);
  }
  // A local socket pair has no address.
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(FindCallerAddress(pair[0]).host, "");
  close(pair[0]);
  close(pair[1]);
}

// Text after a valid address is cut off, and 70000, above the highest port 65535, gives 0. Where
// no address can be read, as in "<script>", the port is dropped as well, though "1" is a valid
// one.
TEST(CallerAddress, SystemdsVariablesWinAndOnlyAnAddressIsTakenOfThem) {
  const struct {
    const char* address;
    const char* port;
    const char* host;
    int portNumber;
  } cases[] = {
      {"203.0.113.7", "50412", "203.0.113.7", 50412},
      {"2001:db8::1", "23", "2001:db8::1", 23},
      {"198.51.100.2\",\"x\":\"y", "70000", "198.51.100.2", 0},
      {"<script>", "1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    setenv("REMOTE_ADDR", c.address, 1);
    setenv("REMOTE_PORT", c.port, 1);
    const CallerAddress address = FindCallerAddress(-1);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.portNumber);
  }
  unsetenv("REMOTE_ADDR");
  unsetenv("REMOTE_PORT");
}

}  // namespace

}  // namespace quibe::terminal
