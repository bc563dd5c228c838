#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/terminal_output.h"
#include "terminal/wire/output_translation.h"
#include "terminal/wire/telnet.h"

namespace quibe::terminal {

// --charset auto: the host asks the terminal where its cursor is, writes a zero-width UTF-8
// character (U+200B, three bytes), and asks again. A UTF-8 terminal does not move; any other
// shows the three bytes as characters of its own and moves.

// What the probe writes: from the line's start, the two cursor-position requests around the
// character, then the line cleared again.
std::string CharsetProbeRequest();

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

// The cursor-position reports (Escape "[" row ";" column "R") in bytes read from the
// terminal, and everything else: keys the caller typed meanwhile, which are not lost.
struct CursorReports {
  std::vector<CursorPosition> reports;
  std::string typed;
  std::size_t incomplete = 0;  // bytes at the end that may begin a report still coming
};
CursorReports FindCursorReports(std::string_view bytes);

// UTF-8 when the two reports are the same position, CP437 otherwise or with fewer than two.
Charset CharsetFromReports(const CursorReports& found);

// Runs the probe on the caller's connection: writes the request, reads for at most wait
// (through telnet when given) until both reports are in. Bytes that are no part of a report
// are handed back in typed, for the key decoder.
Charset ProbeCharset(int input, TerminalOutput& output, TelnetFilter* telnet,
                     std::chrono::milliseconds wait, std::string& typed);

}  // namespace quibe::terminal
