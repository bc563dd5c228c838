/*
 * Pages a text file in two steps that share ReadPieces. The constructor settles utf8_ first, then
 * goes through the whole text and notes in starts_ where each page begins; Rows later seeks to one
 * such start and cuts the rows again. Both steps convert and cut alike, so the row numbers noted
 * in the first still fit in the second.
 */
#include "terminal/screens/file_pages.h"

#include <csignal>
#include <cstring>

#include "host/caller_gone.h"
#include "terminal/line/session_signals.h"
#include "terminal/wire/text_encoding.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t PieceSize = 65536;
constexpr char EndOfFileMark = 0x1A;

}  // namespace

template <typename Each>
void FilePages::ReadPieces(long offset, Each each) {
  if (std::fseek(file_, offset, SEEK_SET) != 0) return;
  std::vector<char> buffer(PieceSize + 1);
  for (;;) {
    if (const int signal = PendingSignal(); signal != 0) {
      throw CallerGone{signal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
    }
    // Taken before the read, so that it is the start of this piece and can be sought again.
    const long at = std::ftell(file_);
    if (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file_) == nullptr) return;
    std::string piece(buffer.data());  // a NUL byte cuts the piece: it shows nothing anyway
    const std::size_t mark = piece.find(EndOfFileMark);
    if (mark != std::string::npos) piece.resize(mark);
    if (utf8_) piece = AsCp437(piece);
    if (!piece.empty() && !each(piece, at)) return;
    if (mark != std::string::npos) return;
  }
}

FilePages::FilePages(std::FILE* file) : file_(file) {
  // A text written in UTF-8 is shown converted; its start says which it is.
  std::string start(PieceSize, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file_));
  utf8_ = LooksUtf8(start.substr(0, start.find(EndOfFileMark)));
  std::size_t rows = 0;
  ReadPieces(0, [&](const std::string& piece, long offset) {
    const std::size_t count = SplitScreenRows(piece).size();
    for (std::size_t row = 0; row < count; ++row) {
      // With 23 rows to a page, 20 rows counted before and a piece of 5 rows, row 3 makes 23: the
      // page starts at this piece's offset with 3 rows to skip.
      if ((rows + row) % PageRows == 0) starts_.push_back({offset, row});
    }
    rows += count;
    return true;
  });
}

// A text without rows still counts as one page, for which Rows gives nothing.
std::size_t FilePages::Pages() const { return starts_.empty() ? 1 : starts_.size(); }

std::vector<std::string> FilePages::Rows(std::size_t page) {
  std::vector<std::string> rows;
  if (page >= starts_.size()) return rows;
  std::size_t skip = starts_[page].row;
  ReadPieces(starts_[page].offset, [&](const std::string& piece, long) {
    for (std::string& row : SplitScreenRows(piece)) {
      if (skip > 0) {
        --skip;
        continue;
      }
      rows.push_back(std::move(row));
      if (rows.size() == static_cast<std::size_t>(PageRows)) return false;
    }
    return true;
  });
  return rows;
}

}  // namespace quibe::terminal
