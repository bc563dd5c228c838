#include "terminal/screens/batch_screen.h"

#include <algorithm>
#include <string>

#include "terminal/screens/file_rows.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/number_text.h"

namespace quibe::terminal {

namespace {

constexpr std::size_t ListRows = 20;
constexpr int FirstListRow = 3;

std::string RightAligned(const std::string& text, std::size_t columns) {
  return text.size() >= columns ? text : std::string(columns - text.size(), ' ') + text;
}

class BatchScreen {
 public:
  BatchScreen(CallerInput& input, TerminalOutput& output, FileBatch& batch,
              std::uint32_t bitsPerSecond)
      : input_(input), output_(output), batch_(batch), bitsPerSecond_(bitsPerSecond) {}

  BatchEnd Run() {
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
          top_ = current_ = 0;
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
  std::size_t PageEnd() const { return std::min(Count(), top_ + ListRows); }

  void DrawRow(std::size_t i) {
    ClearRow(output_, FirstListRow + static_cast<int>(i - top_));
    if (i >= Count()) return;
    const BatchFile& file = batch_.Files()[i];
    std::string name = Cut(file.name, 40);
    name.append(40 - name.size(), ' ');
    output_.Text(roles::FileFacts + RightAligned(std::to_string(file.area), 5) + " " +
                 (i == current_ ? roles::Bar : roles::FileTagged) + " " + name + " " +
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
    for (std::size_t i = top_; i < top_ + ListRows; ++i) DrawRow(i);
    ClearRow(output_, FirstListRow + static_cast<int>(ListRows));
    output_.Text(FileListBottomFrame(Summary(), PageEnd() < Count()));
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

  void Highlight(std::size_t next) {
    if (next == current_ || next >= Count()) return;
    const std::size_t old = current_;
    current_ = next;
    DrawRow(old);
    DrawRow(current_);
  }

  void OnKey(TerminalKey name) {
    if (batch_.Empty()) return;
    const std::size_t last = PageEnd() - 1;
    switch (name) {
      case TerminalKey::Up:
        Highlight(current_ > top_ ? current_ - 1 : last);
        break;
      case TerminalKey::Down:
        Highlight(current_ < last ? current_ + 1 : top_);
        break;
      case TerminalKey::Home:
        Highlight(top_);
        break;
      case TerminalKey::End:
        Highlight(last);
        break;
      case TerminalKey::Right:
      case TerminalKey::PageDown:
        if (top_ + ListRows < Count()) {
          top_ += ListRows;
          current_ = top_;
          DrawPage();
        }
        break;
      case TerminalKey::Left:
      case TerminalKey::PageUp:
        if (top_ > 0) {
          top_ -= std::min(top_, ListRows);
          current_ = top_;
          DrawPage();
        }
        break;
      default:
        break;
    }
  }

  void RemoveCurrent() {
    if (batch_.Empty()) return;
    batch_.RemoveAt(current_);
    if (top_ >= Count() && top_ > 0) top_ -= std::min(top_, ListRows);
    if (current_ >= Count()) current_ = Count() > 0 ? Count() - 1 : 0;
    current_ = std::max(current_, top_);
    DrawPage();
  }

  CallerInput& input_;
  TerminalOutput& output_;
  FileBatch& batch_;
  std::uint32_t bitsPerSecond_;
  std::size_t top_ = 0;
  std::size_t current_ = 0;
};

}  // namespace

BatchEnd RunBatchScreen(CallerInput& input, TerminalOutput& output, FileBatch& batch,
                        std::uint32_t bitsPerSecond) {
  return BatchScreen(input, output, batch, bitsPerSecond).Run();
}

}  // namespace quibe::terminal
