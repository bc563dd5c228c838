/*
 * Cuts text into screen rows and shows such rows a page at a time, with ANSI sequences for colour
 * and cursor. ShowPages clears the screen, draws one page and puts the prompt on the row below the
 * text, then reads keys until one turns the page or leaves. A plain vector of rows takes the same
 * path, wrapped in a page source. The two cutting functions keep no state and do not call the
 * pager.
 */
#include "terminal/screens/screen_pages.h"

#include <algorithm>

#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

const std::string ContinuePrompt = PromptWord("Press") + " " + PromptKey("Enter", roles::Text) +
                                   " " + PromptWord("to") + " " + PromptWord("continue") +
                                   roles::Note + "...";

// Parameter bytes such as digits and semicolons lie below 0x40, so in ESC[1;31m the scan ends at
// m. The bracket itself is inside this range, so the scan has to start after it.
bool IsSequenceFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

void ShowPrompt(TerminalOutput& output, std::string_view prompt) {
  ClearRow(output, PageRows + 1);
  output.Raw(prompt);
}

std::string MorePrompt(std::size_t page, std::size_t pages) {
  return PromptWord("More") + roles::Note + " (" + std::to_string(page + 1) + "/" +
         std::to_string(pages) + "):  " + PromptKey("Enter", roles::Note) + roles::Text +
         " next page  " + PromptKey("Q", roles::Note) + roles::Text + " stop";
}

enum class PageKey { Next, Previous, Stop, Other };

PageKey ReadPageKey(CallerInput& input) {
  const DecodedKey key = input.Wait();
  switch (key.kind) {
    case DecodedKey::Kind::Escape:
      return PageKey::Stop;
    case DecodedKey::Kind::Named:
      switch (key.name) {
        case TerminalKey::PageDown:
        case TerminalKey::Right:
        case TerminalKey::Down:
          return PageKey::Next;
        case TerminalKey::PageUp:
        case TerminalKey::Left:
        case TerminalKey::Up:
          return PageKey::Previous;
        default:
          return PageKey::Other;
      }
    case DecodedKey::Kind::Character:
      switch (key.character) {
        case '\r':
        case ' ':
          return PageKey::Next;
        case 'q':
        case 'Q':
        case 'n':
        case 'N':
          return PageKey::Stop;
        default:
          return PageKey::Other;
      }
  }
  return PageKey::Other;
}

}  // namespace

void MoveToRow(TerminalOutput& output, int row) {
  output.Raw("\x1b[" + std::to_string(row) + ";1H");
}

// The colour goes first because many terminals fill erased cells with the current background.
// ESC[K erases from the cursor rightwards, so the move to column 1 makes it the whole row.
void ClearRow(TerminalOutput& output, int row) {
  MoveToRow(output, row);
  output.Raw(roles::Ground + std::string("\x1b[K"));
}

void ClearWholeScreen(TerminalOutput& output) {
  output.Raw(roles::Ground + std::string("\x1b[2J"));
}

// The word must not be empty: substr(1) of an empty view throws std::out_of_range.
std::string PromptWord(std::string_view word) {
  return roles::Note + std::string(word.substr(0, 1)) + roles::Text + std::string(word.substr(1));
}

std::string PromptKey(std::string_view name, const char* role) {
  return roles::Frame + std::string("(") + role + std::string(name) + roles::Frame + ")";
}

std::vector<std::string> SplitScreenRows(std::string_view text) {
  std::vector<std::string> rows;
  std::string row;
  int width = 0;
  bool open = false;  // the row has begun (a line feed always ends one)
  auto endRow = [&] {
    rows.push_back(std::move(row));
    row.clear();
    width = 0;
    open = false;
  };
  auto putVisible = [&](char c) {
    // The row ends when an 80th visible character arrives, not when the 79th is written, so 79
    // characters and a line feed give one row with no empty one after it.
    if (width == ScreenColumns) endRow();
    row += c;
    ++width;
    open = true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1A) break;
    if (c == '\n') {
      endRow();
    } else if (c == 0x1B) {
      // An ANSI sequence is copied whole and takes no room.
      std::size_t end = i + 1;
      if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && !IsSequenceFinal(static_cast<unsigned char>(text[end]))) ++end;
      }
      // A sequence cut short by the end of the text leaves end past its last byte, hence the
      // limit. An ESC without a bracket takes the one byte after it along.
      end = std::min(end + 1, text.size());
      row.append(text.substr(i, end - i));
      open = true;
      i = end - 1;
    } else if (c == '\t') {
      // At least one blank is written: a tab at width 3 runs to 8, one at width 8 to 16. From 75
      // it stops at the row's edge, 79.
      do putVisible(' ');
      while (width % 8 != 0 && width < ScreenColumns);
    } else if (c >= 0x20 && c != 0x7F) {
      putVisible(static_cast<char>(c));
    }
  }
  if (open) endRow();
  return rows;
}

std::vector<std::string> WrapAtBlanks(std::string_view text) {
  constexpr auto width = static_cast<std::size_t>(ScreenColumns);
  std::vector<std::string> pieces;
  while (text.size() > width) {
    // A blank just past the row's end breaks there as well.
    std::size_t end = text.rfind(' ', width);
    std::size_t next = end + 1;
    // Without a blank, or with nothing but blanks before it, a break there would be useless or
    // give an empty piece, so the cut is made at 79. Four blanks and a 90-letter word are such a
    // case. For npos, the wrapped next is replaced here too.
    if (end == std::string_view::npos || text.find_first_not_of(' ') >= end) {
      end = width;
      next = width;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(next);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  }
  pieces.emplace_back(text);
  return pieces;
}

void WaitForEnter(CallerInput& input) {
  for (;;) {
    const DecodedKey key = input.Wait();
    if (key.IsCharacter('\r')) return;
  }
}

void ShowLineMessage(CallerInput& input, TerminalOutput& output, std::string_view message) {
  ShowPrompt(output, std::string(message) + " " + std::string(ContinuePrompt));
  WaitForEnter(input);
}

namespace {

class RowPages : public PageSource {
 public:
  explicit RowPages(const std::vector<std::string>& rows) : rows_(rows) {}
  std::size_t Pages() const override {
    // Rounds up, so 24 rows make 2 pages. No rows still make 1, because ShowPages knows the last
    // page by page + 1 == pages.
    return std::max<std::size_t>(1, (rows_.size() + PageRows - 1) / PageRows);
  }
  std::vector<std::string> Rows(std::size_t page) override {
    const std::size_t first = std::min(rows_.size(), page * PageRows);
    const std::size_t last = std::min(rows_.size(), first + PageRows);
    return {rows_.begin() + static_cast<std::ptrdiff_t>(first),
            rows_.begin() + static_cast<std::ptrdiff_t>(last)};
  }

 private:
  const std::vector<std::string>& rows_;
};

}  // namespace

void ShowPages(CallerInput& input, TerminalOutput& output, const std::vector<std::string>& rows) {
  RowPages pages(rows);
  ShowPages(input, output, pages);
}

void ShowPages(CallerInput& input, TerminalOutput& output, PageSource& source) {
  const std::size_t pages = source.Pages();
  std::size_t page = 0;
  for (;;) {
    ClearWholeScreen(output);
    const std::vector<std::string> rows = source.Rows(page);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      MoveToRow(output, static_cast<int>(i) + 1);
      output.Text(rows[i]);
    }
    if (page + 1 == pages) {
      ShowPrompt(output, ContinuePrompt);
      for (;;) {  // Escape ends the last page too, as it stops the pages before
        // Read directly, since ReadPageKey also gives a meaning to Q, N and Space, which do
        // nothing here. Nor is there a way back from the last page.
        const DecodedKey key = input.Wait();
        if (key.kind == DecodedKey::Kind::Escape) return;
        if (key.kind == DecodedKey::Kind::Character && key.character == '\r') return;
      }
    }
    ShowPrompt(output, MorePrompt(page, pages));
    for (;;) {
      // Keys that change nothing, Page Up on the first page among them, stay in this loop, so the
      // page is not sent again. Next cannot pass the end, as the last page has returned above.
      const PageKey key = ReadPageKey(input);
      if (key == PageKey::Stop) return;
      if (key == PageKey::Next) {
        ++page;
        break;
      }
      if (key == PageKey::Previous && page > 0) {
        --page;
        break;
      }
    }
  }
}

}  // namespace quibe::terminal
