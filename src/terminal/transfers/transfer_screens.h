#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// What the caller reads when his ZMODEM transfer is to start.
inline constexpr std::string_view StartDownloadNow =
    "Start your ZMODEM download now; press Ctrl-X five times to cancel.";
inline constexpr std::string_view StartUploadNow =
    "Start your ZMODEM upload now; press Ctrl-X five times to cancel.";

// The screen before a download: how many files, their size, the time at the caller's speed
// when it is known; Enter sends (true), Escape goes back (false).
bool ConfirmDownload(CallerInput& input, TerminalOutput& output, std::size_t files,
                     std::uint64_t bytes, std::optional<std::uint64_t> seconds);

// A cleared screen with a title and lines under it, the cursor below them: what stands on
// the screen while sz or rz runs (the caller's terminal draws its own transfer window).
void ShowTransferStart(TerminalOutput& output, std::string_view title,
                       const std::vector<std::string>& lines);

// One file's fate, for the screen after a transfer.
struct TransferLine {
  std::string name;
  bool done = false;
  std::string note;  // why not, or what came of it
};

// The rows of the screen after a transfer: the title, then each file and how it went, its
// name's control bytes shown as "?", a row longer than the screen going on over the next.
std::vector<std::string> TransferResultRows(std::string_view title,
                                            const std::vector<TransferLine>& files);

// The screen after a transfer (TransferResultRows), then a wait for Enter.
void ShowTransferResult(CallerInput& input, TerminalOutput& output, std::string_view title,
                        const std::vector<TransferLine>& files);

// "12,345 bytes"; "1 minute 5 seconds".
std::string ByteCount(std::uint64_t bytes);
std::string Duration(std::uint64_t seconds);

}  // namespace quibe::terminal
