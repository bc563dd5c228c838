/*
 * Compares two rendered screens as a caller would see them and words the first mismatch for a
 * failure message. The cursor is checked before the cells, so a misplaced cursor is reported
 * alone, even if cells differ too. Each pair of cells then goes through a comparison that forgives
 * what a blank cannot show.
 */
#include "tests/terminal/program/screen_difference.h"

#include <string>

namespace quibe::testing {

namespace {

// An underlined or reversed space still paints in the foreground colour, so it does not count as
// blank.
bool Blank(const ScreenCell& cell) { return cell.text == " " && !cell.underline && !cell.reverse; }

// The caller cannot tell the cells apart: of a blank only the background shows.
bool SameToTheEye(const ScreenCell& a, const ScreenCell& b) {
  // A bold red space equals a plain white one if their backgrounds match.
  if (Blank(a) && Blank(b)) return a.background == b.background;
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background &&
         a.bold == b.bold && a.underline == b.underline && a.blink == b.blink &&
         a.reverse == b.reverse;
}

}  // namespace

std::string ScreenDifference(const VtermScreen& plain, const VtermScreen& modelled) {
  if (plain.CursorRow() != modelled.CursorRow() ||
      plain.CursorColumn() != modelled.CursorColumn()) {
    return "cursor at " + std::to_string(modelled.CursorRow()) + ";" +
           std::to_string(modelled.CursorColumn()) + ", not " + std::to_string(plain.CursorRow()) +
           ";" + std::to_string(plain.CursorColumn());
  }
  // Cells are read row by row from 1, so the topmost, then leftmost, mismatch is reported; Cell
  // takes the column first, the message gives the row first.
  for (int row = 1; row <= VtermScreen::Rows; ++row) {
    for (int column = 1; column <= VtermScreen::Columns; ++column) {
      const ScreenCell a = plain.Cell(column, row);
      const ScreenCell b = modelled.Cell(column, row);
      if (!SameToTheEye(a, b)) {
        return "cell " + std::to_string(row) + ";" + std::to_string(column) + ": '" + b.text +
               "' fg " + std::to_string(b.foreground) + " bg " + std::to_string(b.background) +
               " bold " + std::to_string(b.bold) + ", not '" + a.text + "' fg " +
               std::to_string(a.foreground) + " bg " + std::to_string(a.background) + " bold " +
               std::to_string(a.bold);
      }
    }
  }
  return "";
}

}  // namespace quibe::testing
