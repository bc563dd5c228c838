#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

// The host's own screens use the module's 79 columns and 24 rows: 23 rows of text a page,
// the prompt on row 24.
inline constexpr int ScreenColumns = 79;
inline constexpr int PageRows = 23;

// The cursor to column 1 of a row (from 1).
void MoveToRow(TerminalOutput& output, int row);
// A row emptied in the ground colour, the cursor at its start.
void ClearRow(TerminalOutput& output, int row);
// The whole screen emptied in the ground colour, the cursor at the top left.
void ClearWholeScreen(TerminalOutput& output);

// A prompt's word: its first letter in the note colour, the rest in the text colour.
std::string PromptWord(std::string_view word);
// A key's name in brackets, the name in the colour role given.
std::string PromptKey(std::string_view name, const char* role);

// Cuts text (code page 437 with ANSI sequences) into screen rows: a row ends at each line
// feed and after 79 visible characters; an ANSI sequence takes no room, a tab runs to the
// next multiple of 8, other control bytes are dropped, and a DOS end-of-file mark (Ctrl-Z)
// ends the text.
std::vector<std::string> SplitScreenRows(std::string_view text);

// Cuts a line of text at its blanks into pieces of at most 79 bytes, so that a notice breaks
// between words; a word longer than a row is cut where the row ends. Blanks at a break go.
std::vector<std::string> WrapAtBlanks(std::string_view text);

// Pages of rows, each at most PageRows long, as ShowPages takes them.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual std::size_t Pages() const = 0;  // at least 1
  virtual std::vector<std::string> Rows(std::size_t page) = 0;
};

// Shows pages a screenful at a time, as below.
void ShowPages(CallerInput& input, TerminalOutput& output, PageSource& pages);

// Shows rows a screenful at a time. Between pages a More prompt: Enter, Space or Page Down
// for the next page, Page Up for the one before, Q or Escape to stop. After the last page
// a wait for Enter (or Escape).
void ShowPages(CallerInput& input, TerminalOutput& output, const std::vector<std::string>& rows);

// Writes a one-line message on row 24, then waits for Enter.
void ShowLineMessage(CallerInput& input, TerminalOutput& output, std::string_view message);

// Waits until the caller presses Enter; other keys are ignored.
void WaitForEnter(CallerInput& input);

}  // namespace quibe::terminal
