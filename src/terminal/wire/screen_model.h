#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/wire/output_translation.h"
#include "terminal/wire/screen_cells.h"
#include "terminal/wire/screen_painter.h"

namespace quibe::terminal {

// A model of the caller's screen between the host's output and the line: the terminal bytes
// the host would send change the model, and Paint sends only what changes the screen the
// caller sees (screen_painter.h). A clear screen is sent as one, so a screen the module
// draws afresh is drawn afresh.
//
// The model follows what the host and the module send: characters (in UTF-8 mode those of
// code page 437, each one cell wide), carriage return, line
// feed and backspace; the cursor moves (CUP, CUU, CUD, CUF, CUB), erases (ED, EL), colours
// and attributes (SGR 0, 1, 4, 5, 7, 8, 22-28, 30-37, 39, 40-47, 49) and the cursor's save
// and restore (ESC 7 and 8; CSI s and u only as the notice pairs them, right after ESC 7). Anything
// else, or what would scroll the screen or wrap past its width (a terminal larger than 80 by 24
// would not), makes the screen unknown: what the model owes is sent, then every byte as it came,
// until a clear screen and a cursor position make it known again. The screen is unknown at the
// start.
class ScreenModel {
 public:
  explicit ScreenModel(Charset charset) : charset_(charset) {}

  void SetCharset(Charset charset) { charset_ = charset; }

  // Takes terminal bytes. While the screen is known, nothing is appended to out; while it
  // is not, the bytes are, as they came.
  void Input(std::string_view bytes, std::string& out);
  // Appends what brings the caller's screen to the model's. A colour change that no
  // character uses yet waits for the character, unless the pen is asked for (the output's
  // last word: it leaves the terminal's colours as the host left them).
  void Paint(std::string& out, PenAtEnd pen = PenAtEnd::AsNeeded);
  // The caller's screen has changed, or will, where the model does not see it (a program
  // writes to it); appends the part of a sequence the model holds back.
  void Forget(std::string& out);
  // Someone wrote over the caller's screen where the model cannot tell what (a shell while
  // the process was stopped): the next paint clears it and draws the whole screen again.
  void Repaint();
  // A row's cells as the model has them, and such a row put back (the next paint sends what
  // differs): what a notice drew over is taken back when the notice no longer holds.
  std::array<Cell, ModelColumns> RowCells(int row) const;
  void PutRowBack(int row, const std::array<Cell, ModelColumns>& cells);
  bool Known() const { return known_; }
  // The screen as the model has it: what the caller sees once it is painted.
  const ScreenState& Screen() const { return wanted_; }

 private:
  enum class State { Ground, Escape, Csi, Utf8 };

  void Byte(unsigned char byte, std::string& out);
  void Character(char32_t character, std::string& out);
  void Control(unsigned char byte, std::string& out);
  void EscapeFinal(unsigned char byte, std::string& out);
  void CsiFinal(unsigned char byte, std::string& out);
  void CsiWhileUnknown(unsigned char byte);
  void Erase(int fromRow, int fromColumn, int toRow, int toColumn);  // inclusive
  bool SelectGraphicRendition();
  int Parameter(std::size_t index, int absent) const;
  void PaintOwed(std::string& out, PenAtEnd pen);
  void Lose(std::string& out);
  void AppendSaves(std::string& out);

  Charset charset_;
  ScreenState wanted_;
  ShownScreen shown_;
  bool known_ = false;
  bool dirty_ = false;           // bytes came since the last paint
  bool cleared_ = false;         // a clear screen is owed to the caller
  std::int8_t clearedOn_ = -1;   // the background it cleared to
  bool penKnown_ = true;         // every colour sequence since the last reset was followed
  bool clearedUnknown_ = false;  // unknown, but a clear screen came with a known pen

  State state_ = State::Ground;
  std::string sequence_;  // the bytes of the sequence or character being read
  std::array<int, 16> parameters_{};
  std::size_t parameterCount_ = 0;
  bool odd_ = false;  // a private marker or an intermediate byte: not followed
  char32_t utf8_ = 0;
  int utf8Left_ = 0;

  struct Saved {
    int row;
    int column;
    Pen pen;
  };
  std::optional<Saved> decSaved_;
  std::optional<Saved> ansiSaved_;  // the position only
  bool afterDecSave_ = false;       // the last sequence was ESC 7
  bool cursorUnsure_ = false;       // after CSI s, until the cursor is placed
};

}  // namespace quibe::terminal
