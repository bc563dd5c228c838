/*
 * Builds the coloured text of a file list: its title, frames and rows, and the sizes, dates and
 * durations in them. The color roles put into a row take no columns on the screen, so widths are
 * counted apart from the string's length. Text is cut to its columns before a role is joined to
 * it; a cut made afterwards could fall inside a colour sequence.
 */
#include "terminal/screens/file_rows.h"

#include <cstdio>
#include <ctime>

#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/number_text.h"
#include "terminal/wire/text_encoding.h"

namespace quibe::terminal {

namespace {

constexpr char Rule = '\xc4';
constexpr char TagMark = '\xfb';  // a check mark
constexpr std::size_t NameColumns = 16;
constexpr std::size_t SizeColumns = 7;
constexpr std::size_t AreaColumns = 6;  // up to 32767, and a blank

// Cutting first keeps the subtraction from going below zero, so the result is exactly `columns`
// long.
std::string Padded(std::string_view text, std::size_t columns) {
  std::string padded = Cut(text, columns);
  padded.append(columns - padded.size(), ' ');
  return padded;
}

std::string RightAligned(const std::string& text, std::size_t columns) {
  return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

}  // namespace

std::string Cut(std::string_view text, std::size_t columns) {
  return std::string(text.substr(0, columns));
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes < 1000000) return GroupedDigits(bytes);
  char text[16];
  const double mebibytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  // The unit changes at 1000, not 1024, to keep the number short: 1000 MiB is shown as 1.0G. The
  // largest 64-bit size gives 17179869184.0G, 14 characters, which the buffer holds.
  if (mebibytes < 1000.0) {
    std::snprintf(text, sizeof text, "%.1fM", mebibytes);
  } else {
    std::snprintf(text, sizeof text, "%.1fG", mebibytes / 1024.0);
  }
  return text;
}

std::string TotalSizeText(std::uint64_t bytes) {
  if (bytes >= 1000000) return SizeText(bytes);
  return GroupedDigits(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string DateText(std::int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return "";
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string DurationText(std::uint64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) {
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
  }
  // Seconds are dropped from an hour on: 7500 s is 2 h, and the 300 s left over make 5 min.
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

constexpr char NewMark = '*';

std::string FileRowText(const FileListItem& item, bool tagged, bool highlighted, bool showArea,
                        bool fresh) {
  const AreaEntry& entry = item.entry;
  if (entry.header) return roles::ListingHeader + Cut(entry.text, ScreenColumns);
  std::string row;
  // Columns taken on the screen so far; row.size() would count the colour codes too.
  std::size_t used = 0;
  if (showArea) {
    row += roles::FileFacts + RightAligned(std::to_string(item.area), AreaColumns - 1) + " ";
    used += AreaColumns;
  }
  // Offline wins over tagged for the colour; the tag mark below still shows that the file is
  // tagged.
  const char* nameRole = entry.Offline() ? roles::FileOffline
                         : tagged        ? roles::FileTagged
                                         : roles::FileName;
  row += highlighted ? roles::Bar : nameRole;
  row += tagged ? TagMark : ' ';
  // Converted before it is padded, because in code page 437 one byte is one column, while a UTF-8
  // letter may take several bytes.
  row += Padded(AsCp437(entry.text), NameColumns);  // a name on a Linux disk is UTF-8
  row += roles::FileFacts;
  row += ' ';
  row += entry.Offline() ? std::string("offline") : RightAligned(SizeText(entry.size), SizeColumns);
  row += ' ';
  row += entry.Offline() ? std::string(10, ' ') : Padded(DateText(entry.modified), 10);
  row += fresh ? roles::Notice + std::string(1, NewMark) : std::string(" ");
  // Makes 37 columns, or 43 with the area. "offline" has the 7 letters of SizeColumns, and the
  // date's 10 columns are filled even when there is no date, so the sum holds for every file.
  used += 1 + NameColumns + 1 + SizeColumns + 1 + 10 + 1;
  if (item.downloads != 0) {
    const std::string count = "[" + std::to_string(item.downloads) + "] ";
    row += roles::FileFacts + count;
    used += count.size();
  }
  if (!entry.description.empty()) {
    row += roles::FileDescription + Cut(entry.description.front(), ScreenColumns - used);
  }
  return row;
}

std::string FileListTitle(std::string_view title) {
  // "Quibe v.2.0" as the module's title line writes it, then what this list shows.
  const std::string quibe = PromptWord("Quibe") + " " + roles::Note + "v." + roles::Title + "2" +
                            roles::Note + "." + roles::Title + "0";
  // The 17 columns are "Quibe v.2.0" (11) and the two dots with their blanks (6).
  return quibe + roles::Frame + "  \xf9\xf9  " + roles::Text + Cut(title, ScreenColumns - 17);
}

std::string FileListTopFrame(std::string_view label) {
  // 65 rules, the bracketed label of 10 and two rules make 79 columns.
  return roles::Frame + std::string(65, Rule) + "(" + roles::Title + Padded(label, 10) +
         roles::Frame + ")" + std::string(2, Rule);
}

std::string FileListBottomFrame(std::string_view detail, bool more) {
  // 79 columns: two rules, the detail in blanks, rules up to the mark, the mark, two rules.
  constexpr std::size_t BeforeMark = 71;
  std::string frame = roles::Frame + std::string(2, Rule);
  std::size_t used = 2;
  if (!detail.empty()) {
    // The 3 are the two blanks round the detail and at least one rule after it: a detail cut to 66
    // characters brings used to 70 of the 71 columns before the mark.
    const std::string shown = Cut(detail, BeforeMark - used - 3);
    frame += std::string(" ") + roles::FileDescription + shown + " " + roles::Frame;
    used += shown.size() + 2;
  }
  frame += std::string(BeforeMark - used, Rule) + "(" + roles::Title + (more ? "more" : "end.") +
           roles::Frame + ")" + std::string(2, Rule);
  return frame;
}

}  // namespace quibe::terminal
