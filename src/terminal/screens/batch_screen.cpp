/*
 * Runs a key loop in which the caller looks through the batch, takes files out of it or ends for a
 * download. It works straight on the caller's FileBatch, so what is removed stays removed after
 * the screen has closed. The cursor knows only positions and a count. Each change to the batch is
 * passed on to the cursor before anything is drawn, because drawing uses cursor positions as
 * indexes into the batch's files.
 */
#include "terminal/screens/batch_screen.h"

#include <optional>
#include <string>

#include "terminal/screens/file_rows.h"
#include "terminal/screens/paged_cursor.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/number_text.h"

namespace quibe::terminal {

namespace {

// Text already as wide as the column comes back whole, never cut: 12 in 5 columns gets three
// spaces before it, 123456 stays as it is. The test also keeps the subtraction from wrapping.
std::string RightAligned(const std::string& text, std::size_t columns) {
  return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

class BatchScreen {
 public:
  BatchScreen(CallerInput& input, TerminalOutput& output, FileBatch& batch,
              std::uint32_t bitsPerSecond)
      : input_(input), output_(output), batch_(batch), bitsPerSecond_(bitsPerSecond) {}

  BatchEnd Run() {
    cursor_.Place(Count(), 0, 0);
    DrawAll();
    for (;;) {
      const DecodedKey key = input_.Wait();
      if (key.kind == DecodedKey::Kind::Escape) return BatchEnd::Escape;
      if (key.kind == DecodedKey::Kind::Named) {
        if (key.name == TerminalKey::Delete) {
          RemoveCurrent();
        } else {
          OnKey(key.name);
        }
        continue;
      }
      switch (key.character) {
        case ' ':
          RemoveCurrent();
          break;
        case 'c':
        case 'C':
          batch_.Clear();
          // The cursor's count follows the batch's down to 0; DrawPage then blanks the rows and
          // puts the text for an empty batch in the frame.
          cursor_.Resize(0);
          DrawPage();
          DrawPrompt();
          break;
        case 'd':
        case 'D':
          return BatchEnd::Download;
        case 'r':
        case 'R':
          DrawAll();
          break;
        default:
          break;
      }
    }
  }

 private:
  std::size_t Count() const { return batch_.Count(); }

  void DrawRow(std::size_t i) {
    ClearRow(output_, cursor_.ScreenRow(i));
    // Rows past the last file stay blank, which also wipes the old last row after a removal.
    if (i >= Count()) return;
    const BatchFile& file = batch_.Files()[i];
    // The padding relies on Cut giving back at most 40 characters, since 40 less a larger size
    // would wrap. The row takes 5 + 1 + 1 + 40 + 1 + 8 + 14 + 6 = 76 columns as long as no number
    // outgrows its column.
    std::string name = Cut(file.name, 40);
    name.append(40 - name.size(), ' ');
    output_.Text(roles::FileFacts + RightAligned(std::to_string(file.area), 5) + " " +
                 (cursor_.IsCurrent(i) ? roles::Bar : roles::FileTagged) + " " + name + " " +
                 roles::FileFacts + RightAligned(SizeText(file.size), 8) + roles::Note +
                 RightAligned(GroupedDigits(file.size), 14) + " bytes");
  }

  std::string Summary() const {
    if (batch_.Empty()) return "Your batch is empty: Space tags files in a file list.";
    std::string text = std::to_string(Count()) + (Count() == 1 ? " file, " : " files, ") +
                       TotalSizeText(batch_.TotalBytes()) + " in all";
    if (const auto seconds = TransferSeconds(batch_.TotalBytes(), bitsPerSecond_)) {
      text +=
          ", about " + DurationText(*seconds) + " at " + std::to_string(bitsPerSecond_) + " bps";
    }
    return text;
  }

  void DrawPage() {
    for (std::size_t i = cursor_.Top(); i < cursor_.Top() + ListPageRows; ++i) DrawRow(i);
    ClearRow(output_, FirstListRow + static_cast<int>(ListPageRows));
    output_.Text(FileListBottomFrame(Summary(), cursor_.MoreBelow()));
  }

  void DrawPrompt() {
    ClearRow(output_, PageRows + 1);
    output_.Text(PromptKey("Arrows", roles::Note) + " " + PromptKey("Escape", roles::Note) + " " +
                 PromptKey("Space", roles::Note) + roles::Text + " remove " +
                 PromptKey(PromptWord("Clear"), roles::Note) + " " +
                 PromptKey(PromptWord("Download"), roles::Note));
  }

  void DrawAll() {
    ClearWholeScreen(output_);
    ClearRow(output_, 1);
    output_.Text(FileListTitle("Your batch of files to download"));
    ClearRow(output_, 2);
    output_.Text(FileListTopFrame("File batch"));
    DrawPage();
    DrawPrompt();
  }

  void OnKey(TerminalKey name) {
    const std::optional<PagedMove> move = PagedMoveOfKey(name);
    if (!move) return;
    const std::optional<std::size_t> old = cursor_.Current();
    switch (cursor_.Move(*move)) {
      case CursorChange::None:
        break;
      // The bottom frame sums up the whole batch, so a move within the page leaves it as it is and
      // two rows are enough.
      case CursorChange::Bar:
        if (old) DrawRow(*old);
        DrawRow(*cursor_.Current());
        break;
      case CursorChange::Page:
        DrawPage();
        break;
    }
  }

  void RemoveCurrent() {
    // A copy of the index, taken before either side changes: batch and cursor must drop the same
    // one to stay in step. Later rows may now hold other files, so the whole page is drawn.
    const std::optional<std::size_t> current = cursor_.Current();
    if (!current) return;
    batch_.RemoveAt(*current);
    cursor_.Remove(*current);
    DrawPage();
  }

  CallerInput& input_;
  TerminalOutput& output_;
  FileBatch& batch_;
  std::uint32_t bitsPerSecond_;
  PagedCursor cursor_;  // over the batch's files
};

}  // namespace

BatchEnd RunBatchScreen(CallerInput& input, TerminalOutput& output, FileBatch& batch,
                        std::uint32_t bitsPerSecond) {
  return BatchScreen(input, output, batch, bitsPerSecond).Run();
}

}  // namespace quibe::terminal
