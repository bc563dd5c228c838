/*
 * Puts up the screens around a file transfer: a question before a download, a notice that stays
 * while the transfer runs, and a list of how each file went. They clear the terminal first, then
 * write their text with a color role ahead of it. No state is kept between calls. The result list
 * is made as rows before it is drawn, so the rows can be had without a terminal.
 */
#include "terminal/transfers/transfer_screens.h"

#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/number_text.h"

namespace quibe::terminal {

namespace {

// The ground color goes first, since many terminals fill an erased screen with the background set
// at that moment.
const std::string ClearScreen = std::string(roles::Ground) + "\x1b[2J\x1b[H";

void Title(TerminalOutput& output, std::string_view title) {
  output.Raw(ClearScreen);
  output.Text(roles::Title + std::string(title) + "\r\n\r\n");
}

std::string Plural(std::uint64_t count, std::string_view one) {
  return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

}  // namespace

std::string ByteCount(std::uint64_t bytes) {
  return GroupedDigits(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string Duration(std::uint64_t seconds) {
  if (seconds < 60) return Plural(seconds, "second");
  const std::uint64_t minutes = seconds / 60;
  // From an hour on the seconds are dropped and the minutes stay even at zero: 3600 gives "1 hour
  // 0 minutes", 7385 gives "2 hours 3 minutes".
  if (minutes >= 60) return Plural(minutes / 60, "hour") + " " + Plural(minutes % 60, "minute");
  return Plural(minutes, "minute") +
         (seconds % 60 == 0 ? "" : " " + Plural(seconds % 60, "second"));
}

bool ConfirmDownload(CallerInput& input, TerminalOutput& output, std::size_t files,
                     std::uint64_t bytes, std::optional<std::uint64_t> seconds) {
  Title(output, "Download");
  output.Text(roles::Text + Plural(files, "file") + ", " + ByteCount(bytes) + "\r\n");
  if (seconds) {
    output.Text(roles::Note + std::string("About ") + Duration(*seconds) + " at your speed\r\n");
  }
  output.Text("\r\n" + std::string(roles::Note) + std::string(StartDownloadNow) + "\r\n");
  // Row 24 is the bottom of a 24-row screen, so the prompt carries no line end, which would scroll
  // the title away.
  output.Raw("\x1b[24;1H");
  output.Text(PromptKey("Enter", roles::Note) + roles::Text + " send  " +
              PromptKey("Escape", roles::Note) + roles::Text + " back");
  for (;;) {
    const DecodedKey key = input.Wait();
    if (key.kind == DecodedKey::Kind::Escape) return false;
    if (key.kind == DecodedKey::Kind::Character && key.character == '\r') return true;
  }
}

void ShowTransferStart(TerminalOutput& output, std::string_view title,
                       const std::vector<std::string>& lines) {
  Title(output, title);
  for (const std::string& line : lines) output.Text(roles::Text + line + "\r\n");
  // Back to the terminal's own colors, so that what is written next does not take on the last
  // line's.
  output.Raw(roles::TerminalDefault);
}

std::vector<std::string> TransferResultRows(std::string_view title,
                                            const std::vector<TransferLine>& files) {
  std::vector<std::string> rows = {roles::Title + std::string(title), ""};
  for (const TransferLine& file : files) {
    // A name is the caller's program's: its control bytes would reach his terminal as they are.
    std::string name = file.name;
    for (char& c : name) {
      // Without the cast, a byte such as 0xE9 is negative where char is signed and would turn into
      // "?" too.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    std::string row = (file.done ? roles::FileTagged : roles::Error) + name;
    if (!file.note.empty()) row += std::string(roles::Text) + "  " + file.note;
    // A long name and its note go on over the next rows, rather than the terminal wrapping
    // them onto a row the next file draws over.
    for (std::string& piece : SplitScreenRows(row)) rows.push_back(std::move(piece));
  }
  return rows;
}

void ShowTransferResult(CallerInput& input, TerminalOutput& output, std::string_view title,
                        const std::vector<TransferLine>& files) {
  const std::vector<std::string> rows = TransferResultRows(title, files);
  output.Raw(ClearScreen);
  ShowPages(input, output, rows);
}

}  // namespace quibe::terminal
