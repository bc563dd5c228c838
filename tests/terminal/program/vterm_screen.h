#pragma once

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace quibe::testing {

// One cell of the emulated screen: its character and its colours as palette indices (-1
// for the terminal's default colour).
struct ScreenCell {
  std::string text;  // UTF-8; a blank for an empty cell
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

// An 80 by 24 terminal emulated by libvterm: bytes in, cells out; a UTF-8 terminal, or a
// code page 437 one that shows every byte from 0x80 on as its character. Rows and columns count
// from 1, as the module counts them. What the terminal answers (cursor-position reports)
// goes to the answer function when one is set.
class VtermScreen {
 public:
  explicit VtermScreen(bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Input(std::string_view bytes);
  void SetAnswer(std::function<void(std::string_view)> answer);

  std::string Row(int row) const;  // the row's 80 cells, trailing blanks removed
  ScreenCell Cell(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;
  std::string Screen() const;  // every row, for failure messages
  // Modes the terminal reports to its user: the cursor shown, the whole screen in reverse
  // video, mouse events reported.
  struct Modes {
    bool cursorVisible = true;
    bool screenReversed = false;
    bool reportsMouse = false;
  };
  const Modes& ReportedModes() const { return modes_; }

  static constexpr int Rows = 24;
  static constexpr int Columns = 80;

 private:
  VTerm* terminal_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cp437_;
  std::function<void(std::string_view)> answer_;
  Modes modes_;
};

}  // namespace quibe::testing
