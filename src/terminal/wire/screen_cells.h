#pragma once

#include <array>
#include <cstdint>

namespace quibe::terminal {

// The caller's screen as the host assumes it: 80 columns by 24 rows, as a BBS caller's
// terminal has. Rows and columns count from 0 here.
inline constexpr int ModelColumns = 80;
inline constexpr int ModelRows = 24;

// The colour of the screens' one background, as the host sends it to every terminal.
inline constexpr std::int8_t Black = 0;

// The colours and attributes a character is drawn with, as ANSI's SGR sets them.
struct Pen {
  enum Attribute : std::uint8_t {
    Bold = 1,
    Underline = 2,
    Blink = 4,
    Reverse = 8,
    Conceal = 16,
  };
  std::int8_t foreground = -1;  // 0 to 7 (black to white); -1 the terminal's own
  std::int8_t background = -1;
  std::uint8_t attributes = 0;

  bool operator==(const Pen&) const = default;
};

// One character cell. An erased cell holds character 0 and, as terminals erase with the
// pen's colours only, the colours of the pen it was erased with and no attributes.
struct Cell {
  char32_t character = 0;  // a code point in UTF-8 mode, the byte itself in CP437 mode
  Pen pen;

  bool operator==(const Cell&) const = default;
};

// True when the caller cannot tell the cells apart: the same character (an erased cell
// shows a blank) in the same colours; of a blank that is neither underlined nor reversed
// only the background shows.
bool LooksSame(const Cell& a, const Cell& b);

// What a screen shows and where its cursor is.
struct ScreenState {
  std::array<Cell, ModelColumns * ModelRows> cells{};
  int row = 0;
  int column = 0;
  // The cursor stands on the last column after a character was written there: the next
  // character goes to the next row. Only a cursor position or a carriage return clears it.
  bool pendingWrap = false;
  Pen pen;

  Cell& At(int r, int c) { return cells[static_cast<std::size_t>(r * ModelColumns + c)]; }
  const Cell& At(int r, int c) const {
    return cells[static_cast<std::size_t>(r * ModelColumns + c)];
  }
  // Every cell erased with the colours of pen, as a clear screen leaves them.
  void EraseAll(const Pen& with);
};

// The cell that erasing with pen leaves.
Cell ErasedCell(const Pen& pen);

}  // namespace quibe::terminal
