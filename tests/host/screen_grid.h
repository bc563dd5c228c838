#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quibe::testing {

// Renders the scripted host's output into an 80x24 grid, so that screens can be compared as
// text. Understands cursor moves ("\e[r;cH"), "\e[2J", "\e[K" and line ends; colour sequences
// and colour-code bytes change the look of the cells that follow, and are otherwise zero-width.
class ScreenGrid {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 24;

  ScreenGrid();
  void Feed(std::string_view bytes);

  // Row r (from 1) as text, trailing blanks removed; the CP437 characters 0xFA, 0xC4 and 0xF9
  // read as "·", "─" and "∙", other bytes above 0x7F as "?".
  std::string Row(int r) const;
  // The look in force at (column, row): the last colour sequence, or "code N" for a colour byte.
  std::string LookAt(int column, int row) const;
  int cursorColumn = 1;
  int cursorRow = 1;
  // Set when a character was written outside columns 1 to 79 or rows 1 to 24.
  bool wroteOutside = false;

 private:
  struct Cell {
    unsigned char c = ' ';
    std::string look;
  };
  void Put(unsigned char c);
  std::vector<std::vector<Cell>> cells_;
  std::string look_;
};

}  // namespace quibe::testing
