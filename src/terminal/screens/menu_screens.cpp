/*
 * Shows the full-screen answers to menu functions: a file, or a notice made of a title, lines and
 * the data text. Each screen is brought down to pages and handed to ShowPages, which does the
 * showing and the waiting. A file is paged from disk through FilePages, while a notice is built
 * whole as rows first; a file that cannot be opened gets a one-line message instead.
 */
#include "terminal/screens/menu_screens.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/ascii_text.h"
#include "terminal/files/file_names.h"
#include "terminal/files/host_files.h"
#include "terminal/screens/file_pages.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t LongestShownFileName = 30;  // the message and its prompt fit a row

std::string Rule() { return roles::Frame + std::string(ScreenColumns, '\xc4'); }

}  // namespace

std::string VisibleDataText(std::string_view data) {
  std::string shown = "\"";
  for (char c : data) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      // Flipping bit 0x40 gives the usual caret letter: 0x0D becomes 0x4D, so "^M", and 0x7F
      // becomes 0x3F, so "^?".
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += c;
    }
  }
  shown += '"';
  return shown;
}

void ShowFileScreen(CallerInput& input, TerminalOutput& output, std::string_view displayName,
                    const std::string& localPath, const std::function<void()>& cut) {
  bool longer = false;
  std::FILE* file = displayName.empty()
                        ? nullptr
                        : OpenHostFile(localPath, "rb", {.limit = ShownFileLimit, .cut = &longer});
  if (file == nullptr) {
    // errno is read before anything else is called, as a later call could change it. Without a
    // display name nothing was opened, and errno is not looked at.
    const bool missing = displayName.empty() || errno == ENOENT;
    std::string name(BaseName(displayName));
    if (name.empty()) name = "The file";
    if (name.size() > LongestShownFileName) name.resize(LongestShownFileName);
    ShowLineMessage(input, output,
                    roles::Error + name + (missing ? " is not there." : " cannot be read."));
    return;
  }
  // Closed however the showing ends, a hangup's unwinding included.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  if (longer && cut) cut();
  // FilePages only borrows the file. Being declared after closer, it is destroyed before the file
  // is closed.
  FilePages pages(file);
  ShowPages(input, output, pages);
}

void ShowNoticeScreen(CallerInput& input, TerminalOutput& output, std::int16_t function,
                      std::string_view name, const std::vector<std::string>& lines,
                      std::string_view data) {
  std::vector<std::string> rows;
  // A function without a name of its own is named by its number already.
  const std::string number = "menu function " + std::to_string(function);
  // A name such as "Menu Function 45" equals the number's text but for case, so the number is not
  // repeated in brackets.
  rows.push_back(roles::Title + std::string(name) +
                 (common::SameIgnoringCase(name, number)
                      ? std::string()
                      : std::string(roles::Note) + "  (" + number + ")"));
  rows.push_back(Rule());
  rows.emplace_back();
  for (const std::string& line : lines) {
    // The colour is added to each wrapped piece, so a continued line keeps it.
    for (const std::string& piece : WrapAtBlanks(line)) {
      for (std::string& row : SplitScreenRows(roles::Text + piece)) rows.push_back(std::move(row));
    }
  }
  if (!data.empty()) {
    rows.emplace_back();
    // The control bytes are made visible before the split, so a line feed in the data shows as ^J
    // and starts no new row.
    for (std::string& row :
         SplitScreenRows(roles::Note + std::string("The board asked for it with ") + roles::Quoted +
                         VisibleDataText(data))) {
      rows.push_back(std::move(row));
    }
  }
  ShowPages(input, output, rows);
}

void ShowUnavailableScreen(CallerInput& input, TerminalOutput& output, std::int16_t function,
                           std::string_view name, std::string_view data) {
  ShowNoticeScreen(input, output, function, name,
                   {std::string(name) + " is not available on this board."}, data);
}

}  // namespace quibe::terminal
