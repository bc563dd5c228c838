/*
 * Finds where a caller connects from, asking the environment first and the socket only when that
 * gives no host. Failure is no error here: it shows as an empty host, with port 0. A bad
 * REMOTE_PORT alone costs just the port, and the host is still returned.
 */
#include "terminal/line/caller_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace quibe::terminal {

namespace {

// An address is at most INET6_ADDRSTRLEN characters; anything else in the variable is cut
// there and kept to the characters an address has.
std::string AddressText(std::string_view text) {
  std::string kept;
  for (const char c : text.substr(0, INET6_ADDRSTRLEN)) {
    const bool addressCharacter = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                                  (c >= 'A' && c <= 'F') || c == '.' || c == ':';
    // Stops at the first other character instead of skipping it, so a zone suffix such as "%eth0"
    // is cut off whole. The result is not parsed, so it need not be a well-formed address.
    if (!addressCharacter) break;
    kept += c;
  }
  return kept;
}

int PortNumber(const char* text) {
  int port = 0;
  if (text == nullptr) return 0;
  const std::string_view digits(text);
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The whole text must be a number in range: "80x" stops before its end and "70000" is too big,
  // so both give 0.
  return status == std::errc() && end == digits.data() + digits.size() && port > 0 && port <= 65535
             ? port
             : 0;
}

CallerAddress PeerOf(int line) {
  sockaddr_storage peer = {};
  socklen_t size = sizeof peer;
  // getpeername also fails on a descriptor that is no socket, so a terminal or a pipe ends here
  // with an empty address.
  if (line < 0 || getpeername(line, reinterpret_cast<sockaddr*>(&peer), &size) == -1) return {};
  char text[INET6_ADDRSTRLEN] = {};
  CallerAddress address;
  if (peer.ss_family == AF_INET) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(&peer);
    if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text) == nullptr) return {};
    address.port = ntohs(inet->sin_port);
  } else if (peer.ss_family == AF_INET6) {
    const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    // An IPv4 caller of a listener on [::] (systemd's and inetd's default) is named as IPv4.
    const bool mapped = IN6_IS_ADDR_V4MAPPED(&inet6->sin6_addr);
    // A mapped address holds the IPv4 one in the last four of its sixteen bytes, already in the
    // network order inet_ntop expects.
    const void* bytes = mapped ? static_cast<const void*>(&inet6->sin6_addr.s6_addr[12])
                               : static_cast<const void*>(&inet6->sin6_addr);
    if (inet_ntop(mapped ? AF_INET : AF_INET6, bytes, text, sizeof text) == nullptr) return {};
    address.port = ntohs(inet6->sin6_port);
  } else {
    return {};
  }
  address.host = text;
  return address;
}

}  // namespace

CallerAddress FindCallerAddress(int line) {
  if (const char* remote = std::getenv("REMOTE_ADDR"); remote != nullptr) {
    CallerAddress address{AddressText(remote), PortNumber(std::getenv("REMOTE_PORT"))};
    if (!address.host.empty()) return address;
  }
  return PeerOf(line);
}

}  // namespace quibe::terminal
