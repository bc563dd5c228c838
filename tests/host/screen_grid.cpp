/*
 * Plays terminal output into a fixed grid of cells. Feed splits the bytes into escape sequences,
 * control bytes and printable characters; the first two move the cursor, clear cells or change the
 * current look, and Put stores the last with that look. Row and LookAt then read the cells back.
 * Cursor and look carry over from one Feed to the next.
 */
#include "tests/host/screen_grid.h"

#include <cstdlib>

namespace quibe::testing {

ScreenGrid::ScreenGrid() : cells_(Rows, std::vector<Cell>(Columns)) {}

void ScreenGrid::Put(unsigned char c) {
  // The limit is 79 although the grid has 80 columns: a character in column 80 is stored and still
  // sets the flag. Nothing wraps, so later characters run on past the edge and are not stored.
  if (cursorColumn > 79 || cursorRow > 24 || cursorColumn < 1 || cursorRow < 1) {
    wroteOutside = true;
  }
  if (cursorRow >= 1 && cursorRow <= Rows && cursorColumn >= 1 && cursorColumn <= Columns) {
    cells_[cursorRow - 1][cursorColumn - 1] = Cell{c, look_};
  }
  ++cursorColumn;
}

void ScreenGrid::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      // An unfinished sequence ends the call and is not remembered, so a sequence must arrive
      // whole in one Feed.
      if (end >= bytes.size()) return;
      std::string parameters(bytes.substr(i + 2, end - i - 2));
      char final = bytes[end];
      if (final == 'H') {
        // atoi stops at the semicolon: "12;40" gives row 12 and column 40. Missing numbers read as
        // 0 and become 1, so a bare "H" goes home.
        int row = std::atoi(parameters.c_str());
        std::size_t semicolon = parameters.find(';');
        int column = semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
        cursorRow = row < 1 ? 1 : row;
        cursorColumn = column < 1 ? 1 : column;
      } else if (final == 'J' && parameters == "2") {
        for (auto& line : cells_) line.assign(Columns, Cell{});
        cursorRow = cursorColumn = 1;
      } else if (final == 'K') {
        // Line ends can carry the cursor below the last row, since the grid does not scroll.
        if (cursorRow >= 1 && cursorRow <= Rows) {
          for (int col = cursorColumn; col <= Columns; ++col) cells_[cursorRow - 1][col - 1] = Cell{};
        }
      } else if (final == 'm') {
        // The newest sequence replaces the look instead of adding to it.
        look_ = "\x1b[" + parameters + "m";
      }
      i = end;
    } else if (c == '\n') {
      ++cursorRow;
      cursorColumn = 1;
    } else if (c == '\t' || c == '\r') {
      // "\t" only makes the host wait for Enter.
    } else if (c < 0x20) {
      look_ = "code " + std::to_string(c);
    } else {
      Put(c);
    }
  }
}

std::string ScreenGrid::Row(int r) const {
  // r must be from 1 to Rows; it is not checked.
  std::string text;
  for (const Cell& cell : cells_[r - 1]) {
    switch (cell.c) {
      case 0xfa: text += "·"; break;
      case 0xc4: text += "─"; break;
      case 0xf9: text += "∙"; break;
      default: text += cell.c < 0x80 ? std::string(1, static_cast<char>(cell.c)) : "?";
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScreenGrid::LookAt(int column, int row) const { return cells_[row - 1][column - 1].look; }

}  // namespace quibe::testing
