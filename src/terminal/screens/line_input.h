#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// Lets the caller type a line at the cursor into buffer (maxLength + 1 bytes): typed
// characters are echoed, Backspace and Delete erase the last one, Enter ends the line,
// Escape erases it all and ends with the empty text. Control characters and characters past
// maxLength are refused. True when Enter ended the line, false when Escape did.
bool ReadLine(CallerInput& input, TerminalOutput& output, char* buffer, int maxLength);

// Asks on row 24: the prompt, then a line of at most maxLength characters, empty when the
// caller typed nothing before Enter; nothing when he pressed Escape.
std::optional<std::string> AskOnPromptRow(CallerInput& input, TerminalOutput& output,
                                          std::string_view prompt, int maxLength);

}  // namespace quibe::terminal
