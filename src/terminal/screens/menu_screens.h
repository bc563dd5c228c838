#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// What function 45 shows of a file at most: a help file of 200,000 lines is far below it,
// and the page count is found by reading all that is shown.
inline constexpr std::uint64_t ShownFileLimit = std::uint64_t{16} << 20;

// Function 45: the file (code page 437 with ANSI colour sequences) a screenful at a time,
// then a wait for Enter; a file that cannot be read gives a one-line message on row 24. Of a
// file larger than ShownFileLimit the first ShownFileLimit bytes are shown, and cut is
// called before the showing.
void ShowFileScreen(CallerInput& input, TerminalOutput& output, std::string_view displayName,
                    const std::string& localPath, const std::function<void()>& cut = {});

// A plain screen for a menu function that has nothing to show: its name (what the caller
// reads for it) and number as the title, the lines, and the data text as composed when there
// is one (a control byte as ^X); then a wait for Enter.
void ShowNoticeScreen(CallerInput& input, TerminalOutput& output, std::int16_t function,
                      std::string_view name, const std::vector<std::string>& lines,
                      std::string_view data = {});

// A function that is neither built in nor mapped to a program.
void ShowUnavailableScreen(CallerInput& input, TerminalOutput& output, std::int16_t function,
                           std::string_view name, std::string_view data);

// The data text as a notice screen shows it: control bytes as ^X, quotes round it.
std::string VisibleDataText(std::string_view data);

}  // namespace quibe::terminal
