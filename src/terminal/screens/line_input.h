#pragma once

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// Lets the caller type a line at the cursor into buffer (maxLength + 1 bytes): typed
// characters are echoed, Backspace and Delete erase the last one, Enter ends the line,
// Escape erases it all and ends with the empty text. Control characters and characters past
// maxLength are refused.
void ReadLine(CallerInput& input, TerminalOutput& output, char* buffer, int maxLength);

}  // namespace quibe::terminal
