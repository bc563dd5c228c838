/*
 * Turns a file into rows of text and shows them page by page. FileViewRows opens the file once and
 * tries it as an archive; only when it is none does it read the beginning as text, and bytes that
 * do not look like text give a single line saying so. Names, descriptions and text from the file
 * go through ScreenText before a color role is put in front, so the colour sequences in the rows
 * are the program's own.
 */
#include "terminal/screens/file_view.h"

#include <unistd.h>

#include "common/whole_files.h"
#include "terminal/files/host_files.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/text_encoding.h"

namespace quibe::terminal {

namespace {

// Whether the bytes read look like text: no NUL, and few other control bytes.
bool LooksText(std::string_view bytes) {
  // At most one byte in twenty may be a control byte: 1000 bytes pass with 50 of them and fail
  // with 51. Tab, line ends, form feed, Ctrl-Z and Escape are not counted, since ordinary and ANSI
  // texts hold them. No bytes at all would pass, so the caller checks for that first.
  std::size_t controls = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return false;
    if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\x1a' && c != '\x1b' &&
        c != '\f') {
      ++controls;
    }
  }
  return controls * 20 <= bytes.size();
}

// The file's first `most` bytes (cut when it holds more); a failed read keeps what came
// before it.
std::string ReadFirst(int fd, std::size_t most, bool& cut) {
  std::string bytes;
  cut = false;
  // The archive reader has used the same descriptor before, so its position may be anywhere.
  if (lseek(fd, 0, SEEK_SET) != 0) return bytes;
  cut = common::ReadOpenFile(fd, bytes, most) == common::ReadFailure::TooLong;
  if (cut) bytes.resize(most);
  return bytes;
}

std::string Right(const std::string& text, std::size_t columns) {
  return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

// The role goes before each row after the split, so every row has its colour whichever row a page
// starts with.
void AddText(std::vector<std::string>& rows, const char* role, std::string_view bytes) {
  for (std::string& row : SplitScreenRows(ScreenText(bytes))) rows.push_back(role + row);
}

// Adds the format and entry count, the description if there is one, then the table. When reading
// stopped early the count is only of the entries read, so the first line says "read" and the last
// row says why.
void AddArchive(std::vector<std::string>& rows, const ArchiveContents& contents) {
  rows.push_back(roles::Note + std::string("Archive: ") + roles::Text +
                 Cut(ScreenText(contents.format), 40) + roles::Note + ", " +
                 std::to_string(contents.entries.size()) +
                 (contents.entries.size() == 1 ? " entry" : " entries") +
                 (contents.stop == ArchiveContents::Stop::None ? "" : " read"));
  if (!contents.description.empty()) {
    rows.push_back("");
    AddText(rows, roles::FileDescription, contents.description);
  }
  rows.push_back("");
  rows.push_back(roles::Note + std::string("       Size  Date        Name"));
  for (const ArchiveEntryFacts& entry : contents.entries) {
    const std::string size = entry.directory   ? "<dir>"
                             : entry.sizeKnown ? std::to_string(entry.size)
                                               : "?";
    const std::string date = entry.modified != 0 ? DateText(entry.modified) : "";
    std::string name = ScreenText(entry.name);
    // ScreenText lets line feeds and tabs through, but in a name they would break the table's row.
    for (char& c : name) {
      if (c == '\n' || c == '\t') c = ' ';
    }
    // The columns are 11 for the size, 2 blanks, 12 for the date with its blanks and 54 for the
    // name: 79 in all. An entry without a date gets 12 blanks.
    rows.push_back(roles::FileFacts + Right(Cut(size, 11), 11) + "  " + date +
                   std::string(12 - date.size(), ' ') + roles::FileName + Cut(name, 54));
  }
  const char* why = nullptr;
  switch (contents.stop) {
    case ArchiveContents::Stop::None:
      break;
    case ArchiveContents::Stop::Entries:
      why = "Only the first entries are shown: the archive holds more.";
      break;
    case ArchiveContents::Stop::Bytes:
      why = "The archive is too large to read whole: the rest is not shown.";
      break;
    case ArchiveContents::Stop::Time:
      why = "The archive takes too long to read: the rest is not shown.";
      break;
    case ArchiveContents::Stop::Damaged:
      why = "The archive is damaged here: the rest cannot be read.";
      break;
  }
  if (why != nullptr) rows.push_back(roles::Error + std::string(why));
}

}  // namespace

std::string ScreenText(std::string_view bytes) {
  // Decided once from the first 64 KiB and kept for the whole text.
  const bool utf8 = LooksUtf8(bytes.substr(0, 65536));
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\x1b') {  // a sequence of the file's is not the caller's terminal's business
      // After Escape and '[' everything up to the final byte (0x40 to 0x7E) is skipped: of
      // "\x1b[1;31mHi" only "Hi" stays. After Escape alone one more byte goes. A sequence that
      // never ends takes the rest of the text with it, and the loop then stops because `at` is
      // past the end.
      std::size_t next = at + 1;
      if (next < bytes.size() && bytes[next] == '[') {
        while (++next < bytes.size() && !(bytes[next] >= 0x40 && bytes[next] <= 0x7E)) {
        }
      }
      at = next + 1;
      continue;
    }
    if (utf8 && byte >= 0x80) {
      char32_t character = 0;
      const std::size_t length = Utf8At(bytes, at, character);
      if (length != 0) {
        AppendCp437Of(character, text);
      } else {
        // A byte that starts no valid character gives one '?', and decoding goes on at the very
        // next byte.
        text += '?';
      }
      at += length != 0 ? length : 1;
      continue;
    }
    // Carriage returns are dropped here with the other control bytes, and 0x7F becomes '?'. Bytes
    // from 0x80 up in a text that is not UTF-8 pass unchanged, as code page 437.
    if (byte >= 0x20 || c == '\n' || c == '\t') text += c == '\x7f' ? '?' : c;
    ++at;
  }
  return text;
}

std::vector<std::string> FileViewRows(const FileListItem& item, const FileViewLimits& limits) {
  const AreaEntry& entry = item.entry;
  std::vector<std::string> rows = {roles::Title + Cut(entry.text, ScreenColumns), ""};
  std::string refusal;
  // An offline file is not tried at all, and the refusal's own text is not shown: both cases give
  // the same row.
  const int fd = entry.Offline() ? -1 : OpenRegularFile(entry.Path(), refusal);
  if (fd == -1) {
    rows.push_back(roles::Error + std::string("The file is not on the disk now."));
    return rows;
  }
  const ArchiveContents contents = ReadArchiveContents(fd, limits.archive);
  bool cut = false;
  const std::string bytes = contents.archive ? "" : ReadFirst(fd, limits.textBytes, cut);
  // Both readers have what they need in memory by now, so the descriptor is closed before any row
  // is made.
  close(fd);
  if (contents.archive) {
    AddArchive(rows, contents);
  } else if (!bytes.empty() && LooksText(bytes)) {
    AddText(rows, roles::Text, bytes);
    if (cut) {
      rows.push_back(roles::Error + std::string("Only the first ") +
                     std::to_string(limits.textBytes >> 10) + " KiB of the file is shown.");
    }
  } else {
    rows.push_back(roles::Note +
                   std::string("This file is neither an archive nor text: nothing to show."));
  }
  return rows;
}

void ShowFileView(CallerInput& input, TerminalOutput& output, FileListItem& item,
                  const FileViewLimits& limits) {
  ShowPages(input, output, FileViewRows(item, limits));
}

}  // namespace quibe::terminal
