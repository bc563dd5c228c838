#pragma once

#include <cstdint>

#include "terminal/library/file_batch.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

enum class BatchEnd { Escape, Download };

// The caller's batch, full screen in the file list's look: a row per file with its area,
// name and size, 20 a page; the total size, and the time it takes at the caller's line
// speed when that is known (bitsPerSecond 0: not known), in the bottom frame. Up, Down,
// Home, End, Left and Right move as in the file list; Space or Delete removes the
// highlighted file, C clears the batch, D ends for a download, Escape ends.
BatchEnd RunBatchScreen(CallerInput& input, TerminalOutput& output, FileBatch& batch,
                        std::uint32_t bitsPerSecond);

}  // namespace quibe::terminal
