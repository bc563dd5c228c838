/*
 * Compares cells by what the caller would see, and makes the erased cells that fill a cleared
 * screen.
 */
#include "terminal/wire/screen_cells.h"

namespace quibe::terminal {

namespace {

bool IsBlank(const Cell& cell) { return cell.character == 0 || cell.character == U' '; }

bool ShowsPen(const Cell& cell) {
  return !IsBlank(cell) || (cell.pen.attributes & (Pen::Underline | Pen::Reverse)) != 0;
}

}  // namespace

bool LooksSame(const Cell& a, const Cell& b) {
  if (IsBlank(a) != IsBlank(b)) return false;
  if (!IsBlank(a) && a.character != b.character) return false;
  // One visible pen is enough to compare both whole: an underlined space differs from a plain one,
  // though both are blank.
  if (ShowsPen(a) || ShowsPen(b)) return a.pen == b.pen;
  return a.pen.background == b.pen.background;
}

Cell ErasedCell(const Pen& pen) {
  Cell cell;
  cell.pen.foreground = pen.foreground;
  cell.pen.background = pen.background;
  return cell;
}

void ScreenState::EraseAll(const Pen& with) { cells.fill(ErasedCell(with)); }

}  // namespace quibe::terminal
