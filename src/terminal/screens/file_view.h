#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/archive_contents.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"
#include "terminal/screens/file_rows.h"

namespace quibe::terminal {

// How much of a file the view reads.
struct FileViewLimits {
  ArchiveLimits archive;
  std::size_t textBytes = 256u << 10;  // of a text file; the rest is not shown
};

// The rows that show what is inside a file, read-only: an archive's FILE_ID.DIZ (or
// DESC.SDI) and its table of contents (names, sizes, dates), with a line saying where and
// why a table stops short; a text file's lines, CP437 or UTF-8 (read as such when it is
// valid UTF-8), as code page 437; else a line that there is nothing to show. Nothing of the
// file reaches the caller's terminal as a control byte or an escape sequence.
std::vector<std::string> FileViewRows(const FileListItem& item, const FileViewLimits& limits);

// Text of a file as code page 437 for the screen: valid UTF-8 decoded (characters the code
// page lacks as text_encoding.h's stand-ins), escape sequences and control bytes but tab and line
// feed dropped.
std::string ScreenText(std::string_view bytes);

// The view, paged as the help is; Escape or Q ends it.
void ShowFileView(CallerInput& input, TerminalOutput& output, FileListItem& item,
                  const FileViewLimits& limits = {});

}  // namespace quibe::terminal
