#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// The menu function that shows a text file; its data text is the file's name.
inline constexpr std::int16_t ShowFileFunction = 45;

// What the caller reads for a menu function: "Download" for 32 and so on.
std::string MenuFunctionName(std::int16_t function);

// Function 45: the file (code page 437 with ANSI colour sequences) a screenful at a time,
// then a wait for Enter; a file that cannot be read gives a one-line message on row 24.
void ShowFileScreen(CallerInput& input, TerminalOutput& output, std::string_view displayName,
                    const std::string& localPath);

// Every other function, until a board configuration maps functions to programs: a screen
// that names the function and shows its data text exactly as composed (a control byte as
// ^X), then a wait for Enter.
void ShowStandInScreen(CallerInput& input, TerminalOutput& output, std::int16_t function,
                       std::string_view data);

// The data text as the stand-in screen shows it: control bytes as ^X, quotes round it.
std::string VisibleDataText(std::string_view data);

}  // namespace quibe::terminal
