/*
 * Tells a UTF-8 terminal from a code page 437 one by comparing two cursor reports. ProbeCharset
 * sends the request, then gathers bytes until both reports are in, the time is up or the line
 * fails. After each read it parses all the bytes so far from the start, so a report split between
 * reads is found once it is whole. Without two reports the answer is CP437.
 */
#include "terminal/line/charset_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quibe::terminal {

namespace {

constexpr std::string_view PositionRequest = "\x1b[6n";
constexpr std::string_view ZeroWidthSpace = "\xe2\x80\x8b";
constexpr std::size_t LongestReport = 16;  // "\e[" and two numbers of up to 6 digits, ";R"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a complete report at the start of bytes, or 0 when none starts there; sets
// partial when the bytes run out before the report could be told from other bytes.
std::size_t ReportAt(std::string_view bytes, CursorPosition& position, bool& partial) {
  std::size_t i = 0;
  bool ranOut = false;
  auto expect = [&](char c) {
    if (i == bytes.size()) {
      ranOut = true;
      return false;
    }
    if (bytes[i] != c) return false;
    ++i;
    return true;
  };
  auto number = [&](int& value) {
    const std::size_t first = i;
    value = 0;
    // Six digits at most keep value within an int; a seventh makes the check for the next
    // separator fail.
    while (i < bytes.size() && IsDigit(bytes[i]) && i - first < 6) {
      value = value * 10 + (bytes[i] - '0');
      ++i;
    }
    // Needed when the bytes end right after "\e[": no digit was read, yet the report may still be
    // coming.
    if (i == bytes.size()) ranOut = true;
    return i > first;
  };
  const bool complete = expect('\x1b') && expect('[') && number(position.row) && expect(';') &&
                        number(position.column) && expect('R');
  // Bytes that end early may still become a report, as "\e[12;4" can; "\e[A" fails at the A with
  // bytes in hand, so it is a key. From 16 bytes on, a report would have been complete.
  partial = !complete && ranOut && bytes.size() < LongestReport;
  return complete ? i : 0;
}

}  // namespace

std::string CharsetProbeRequest() {
  return "\r" + std::string(PositionRequest) + std::string(ZeroWidthSpace) +
         std::string(PositionRequest) + "\r\x1b[K";
}

CursorReports FindCursorReports(std::string_view bytes) {
  CursorReports found;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\x1b') {
      CursorPosition position;
      bool partial = false;
      if (const std::size_t length = ReportAt(bytes.substr(i), position, partial); length != 0) {
        found.reports.push_back(position);
        i += length;
        continue;
      }
      if (partial) {
        // The unfinished bytes count as typed as well, so they are not lost if nothing follows. If
        // more comes, the next parse starts afresh and does not double them.
        found.incomplete = bytes.size() - i;
        found.typed.append(bytes.substr(i));
        return found;
      }
    }
    found.typed += bytes[i++];
  }
  return found;
}

Charset CharsetFromReports(const CursorReports& found) {
  if (found.reports.size() < 2) return Charset::Cp437;
  // Reports of 5;1 and 5;1 mean UTF-8, while 5;1 and 5;4 mean the three bytes were shown as
  // characters. Reports after the second are ignored.
  return found.reports[0] == found.reports[1] ? Charset::Utf8 : Charset::Cp437;
}

Charset ProbeCharset(int input, TerminalOutput& output, TelnetFilter* telnet,
                     std::chrono::milliseconds wait, std::string& typed) {
  using Clock = std::chrono::steady_clock;
  output.Raw(CharsetProbeRequest());
  if (!output.Flush()) return Charset::Cp437;
  const Clock::time_point deadline = Clock::now() + wait;
  std::string received;
  CursorReports found;
  while (found.reports.size() < 2) {
    // Rounded up, since rounding down would make the last fraction of a millisecond 0 and end the
    // wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    struct pollfd ready = {input, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left.count()));
    if (polled == -1 && errno == EINTR) break;  // a signal: the session's first wait sees it
    // After a time-out the check of the time left ends the loop.
    if (polled <= 0) continue;
    char bytes[256];
    const ssize_t count = read(input, bytes, sizeof bytes);
    if (count <= 0) break;  // a hangup: the first wait for a key finds it too
    const std::string_view chunk(bytes, static_cast<std::size_t>(count));
    if (telnet != nullptr) {
      std::string replies;
      telnet->Receive(chunk, received, replies);
      if (!replies.empty()) output.Negotiation(replies);
      output.Flush();
    } else {
      received.append(chunk);
    }
    found = FindCursorReports(received);
  }
  typed = found.typed;
  return CharsetFromReports(found);
}

}  // namespace quibe::terminal
