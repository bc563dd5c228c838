#include "terminal/wire/screen_painter.h"

#include <initializer_list>

#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

constexpr std::uint8_t Visible = Pen::Underline | Pen::Reverse;  // what a blank shows of a pen
// Backspaces up to this many are shorter than "\e[nD".
constexpr int MostBackspaces = 3;

void AppendNumber(int number, std::string& out) { out += std::to_string(number); }

void AppendParameter(int number, std::string& params) {
  if (!params.empty()) params += ';';
  AppendNumber(number, params);
}

void AppendAttributes(std::uint8_t attributes, std::string& params) {
  for (const auto& [bit, number] :
       {std::pair{Pen::Bold, 1}, std::pair{Pen::Underline, 4}, std::pair{Pen::Blink, 5},
        std::pair{Pen::Reverse, 7}, std::pair{Pen::Conceal, 8}}) {
    if ((attributes & bit) != 0) AppendParameter(number, params);
  }
}

std::string ResetParameters(const Pen& to) {
  std::string params = "0";
  AppendAttributes(to.attributes, params);
  if (to.foreground >= 0) AppendParameter(30 + to.foreground, params);
  if (to.background >= 0) AppendParameter(40 + to.background, params);
  return params;
}

// The parameters that add to from what to has, or "" with possible false when from has
// something that only a reset takes away (ANSI.SYS knows no 22, 39 or 49).
bool AddedParameters(const Pen& from, const Pen& to, std::string& params) {
  if ((from.attributes & ~to.attributes) != 0) return false;
  if ((from.foreground >= 0 && to.foreground < 0) || (from.background >= 0 && to.background < 0)) {
    return false;
  }
  AppendAttributes(static_cast<std::uint8_t>(to.attributes & ~from.attributes), params);
  if (to.foreground != from.foreground) AppendParameter(30 + to.foreground, params);
  if (to.background != from.background) AppendParameter(40 + to.background, params);
  return true;
}

// The backgrounds a row's blank end is erased on: the terminal's own, which every terminal
// erases to, and black, the screens' own, which terminals erase to by background-colour erase.
bool Erasable(std::int8_t background) { return background < 0 || background == Black; }

bool IsBlank(const Cell& cell) { return cell.character == 0 || cell.character == U' '; }

// A blank that shows only its background.
bool IsPlainBlank(const Cell& cell) {
  return IsBlank(cell) && (cell.pen.attributes & Visible) == 0;
}

class Painter {
 public:
  Painter(ShownScreen& shown, const ScreenState& wanted, Charset charset, std::string& out)
      : shown_(shown), screen_(shown.state), wanted_(wanted), charset_(charset), out_(out) {}

  void Paint(PenAtEnd pen) {
    for (int row = 0; row < ModelRows; ++row) PaintRow(row);
    if (wanted_.pendingWrap) {
      // Only writing the last column leaves the cursor waiting to wrap.
      if (!screen_.pendingWrap || screen_.row != wanted_.row) {
        MoveTo(wanted_.row, ModelColumns - 1);
        WriteCell(wanted_.row, ModelColumns - 1);
      }
    } else {
      MoveTo(wanted_.row, wanted_.column);
    }
    if (pen == PenAtEnd::Wanted) SetPen(wanted_.pen);
  }

  void SetPen(const Pen& pen) {
    AppendPenChange(shown_.penKnown ? &screen_.pen : nullptr, pen, out_);
    screen_.pen = pen;
    shown_.penKnown = true;
  }

  void MoveTo(int row, int column) {
    if (shown_.cursorKnown && !screen_.pendingWrap && screen_.row == row &&
        screen_.column == column) {
      return;
    }
    out_ += MoveText(row, column);
    screen_.row = row;
    screen_.column = column;
    screen_.pendingWrap = false;
    shown_.cursorKnown = true;
  }

 private:
  bool Differs(int row, int column) const {
    return !LooksSame(screen_.At(row, column), wanted_.At(row, column));
  }

  void PaintRow(int row) {
    int first = 0;
    while (first < ModelColumns && !Differs(row, first)) ++first;
    if (first == ModelColumns) return;
    // The row's blank end on one background that erases, and its first change.
    const std::int8_t background = wanted_.At(row, ModelColumns - 1).pen.background;
    int tail = ModelColumns;
    while (Erasable(background) && tail > 0 && IsPlainBlank(wanted_.At(row, tail - 1)) &&
           wanted_.At(row, tail - 1).pen.background == background) {
      --tail;
    }
    int eraseFrom = ModelColumns;
    int tailChanges = 0;
    for (int column = ModelColumns - 1; column >= tail; --column) {
      if (Differs(row, column)) {
        eraseFrom = column;
        ++tailChanges;
      }
    }
    // Each blank written costs a byte at least; an erase costs its move, a colour change
    // perhaps and "\e[K".
    const bool erase =
        tailChanges > 0 && static_cast<std::size_t>(tailChanges) > 3 + ErasePenCost(background) + 1;
    const int end = erase ? eraseFrom : ModelColumns;
    for (int column = first; column < end; ++column) {
      if (!Differs(row, column)) continue;
      GoTo(row, column);
      WriteCell(row, column);
    }
    if (erase) {
      MoveTo(row, eraseFrom);
      SetPen(BlankPen(background));
      out_ += "\x1b[K";
      for (int column = eraseFrom; column < ModelColumns; ++column) {
        screen_.At(row, column) = ErasedCell(screen_.pen);
      }
    }
  }

  // Moves to a cell to write: by the shortest move, or by writing the unchanged cells before
  // it again, from where the cursor is or from the start of the row (a carriage return, or
  // with a line feed from the row above), where that is shorter.
  void GoTo(int row, int column) {
    if (!shown_.cursorKnown || screen_.pendingWrap) {
      MoveTo(row, column);
      return;
    }
    const std::size_t move = MoveText(row, column).size();
    if (screen_.row == row && screen_.column < column &&
        RewriteCost(row, screen_.column, column, move) <= move) {
      for (int c = screen_.column; c < column; ++c) WriteCell(row, c);
      return;
    }
    const char* start = screen_.row == row ? "\r" : screen_.row + 1 == row ? "\r\n" : nullptr;
    if (start != nullptr && column > 0) {
      const std::size_t startSize = std::char_traits<char>::length(start);
      if (startSize + RewriteCost(row, 0, column, move) < move) {
        out_ += start;
        screen_.row = row;
        screen_.column = 0;
        for (int c = 0; c < column; ++c) WriteCell(row, c);
        return;
      }
    }
    MoveTo(row, column);
  }

  // The bytes of writing the cells from..to-1 again, or more than limit once it is clear.
  std::size_t RewriteCost(int row, int from, int to, std::size_t limit) const {
    std::size_t cost = 0;
    Pen pen = screen_.pen;
    bool penKnown = shown_.penKnown;
    std::string scratch;
    for (int column = from; column < to && cost <= limit; ++column) {
      const Cell& cell = wanted_.At(row, column);
      const Pen next = PenFor(cell, pen, penKnown);
      scratch.clear();
      AppendPenChange(penKnown ? &pen : nullptr, next, scratch);
      AppendCharacter(cell, scratch);
      cost += scratch.size();
      pen = next;
      penKnown = true;
    }
    return cost;
  }

  // The pen a cell is written with: its own, or for a plain blank the cheapest of its
  // background.
  static Pen PenFor(const Cell& cell, const Pen& current, bool currentKnown) {
    if (!IsPlainBlank(cell)) return cell.pen;
    return CheapestBlankPen(current, currentKnown, cell.pen.background);
  }

  static Pen CheapestBlankPen(const Pen& current, bool currentKnown, std::int8_t background) {
    if (currentKnown && current.background == background && (current.attributes & Visible) == 0) {
      return current;
    }
    Pen plain;
    plain.background = background;
    if (!currentKnown) return plain;
    Pen kept = current;
    kept.background = background;
    kept.attributes &= static_cast<std::uint8_t>(~Visible);
    std::string a;
    std::string b;
    AppendPenChange(&current, kept, a);
    AppendPenChange(&current, plain, b);
    return a.size() <= b.size() ? kept : plain;
  }

  Pen BlankPen(std::int8_t background) const {
    return CheapestBlankPen(screen_.pen, shown_.penKnown, background);
  }

  std::size_t ErasePenCost(std::int8_t background) const {
    std::string scratch;
    AppendPenChange(shown_.penKnown ? &screen_.pen : nullptr, BlankPen(background), scratch);
    return scratch.size();
  }

  void AppendCharacter(const Cell& cell, std::string& out) const {
    const char32_t character = IsBlank(cell) ? U' ' : cell.character;
    if (charset_ == Charset::Utf8) {
      AppendUtf8(out, character);
    } else {
      out += static_cast<char>(character);
    }
  }

  void WriteCell(int row, int column) {
    const Cell& cell = wanted_.At(row, column);
    SetPen(PenFor(cell, screen_.pen, shown_.penKnown));
    AppendCharacter(cell, out_);
    screen_.At(row, column) = Cell{IsBlank(cell) ? U' ' : cell.character, screen_.pen};
    if (column == ModelColumns - 1) {
      screen_.pendingWrap = true;
    } else {
      screen_.column = column + 1;
    }
  }

  // The shortest bytes that move the cursor to row and column.
  std::string MoveText(int row, int column) const {
    std::string best = "\x1b[";
    if (row != 0 || column != 0) AppendNumber(row + 1, best);
    if (column != 0) {
      best += ';';
      AppendNumber(column + 1, best);
    }
    best += 'H';
    if (!shown_.cursorKnown || screen_.pendingWrap) return best;
    const auto consider = [&best](const std::string& candidate) {
      if (candidate.size() < best.size()) best = candidate;
    };
    std::string vertical;
    const int rows = row - screen_.row;
    if (rows != 0) vertical = Relative(rows > 0 ? rows : -rows, rows > 0 ? 'B' : 'A');
    consider(vertical + Horizontal(screen_.column, column));
    consider(vertical + "\r" + Horizontal(0, column));
    if (rows == 1) consider("\r\n" + Horizontal(0, column));  // the cursor is not on the last row
    return best;
  }

  static std::string Relative(int count, char final) {
    std::string text = "\x1b[";
    if (count != 1) AppendNumber(count, text);
    text += final;
    return text;
  }

  static std::string Horizontal(int from, int to) {
    if (to > from) return Relative(to - from, 'C');
    if (to < from && from - to <= MostBackspaces) return std::string(from - to, '\b');
    if (to < from) return Relative(from - to, 'D');
    return "";
  }

  ShownScreen& shown_;
  ScreenState& screen_;
  const ScreenState& wanted_;
  Charset charset_;
  std::string& out_;
};

}  // namespace

void AppendPenChange(const Pen* from, const Pen& to, std::string& out) {
  if (from != nullptr && *from == to) return;
  std::string params = ResetParameters(to);
  if (from != nullptr) {
    std::string added;
    if (AddedParameters(*from, to, added) && added.size() <= params.size()) params = added;
  }
  out += "\x1b[";
  out += params;
  out += 'm';
}

void AppendClearScreen(ShownScreen& shown, std::int8_t background, std::string& out) {
  Pen pen;
  pen.background = background;
  if (shown.penKnown && shown.state.pen.background == background) {
    pen = shown.state.pen;  // erasing takes only the colours
  }
  AppendPenChange(shown.penKnown ? &shown.state.pen : nullptr, pen, out);
  out += "\x1b[2J";
  shown.state.pen = pen;
  shown.penKnown = true;
  shown.state.EraseAll(pen);
  shown.state.pendingWrap = false;
  shown.cursorKnown = false;
}

void AppendCursorAndPen(ShownScreen& shown, int row, int column, const Pen& pen, std::string& out) {
  // The painter's charset matters only for characters, and none is written here.
  Painter painter(shown, shown.state, Charset::Cp437, out);
  painter.MoveTo(row, column);
  painter.SetPen(pen);
}

void PaintScreen(ShownScreen& shown, const ScreenState& wanted, Charset charset, std::string& out,
                 PenAtEnd pen) {
  Painter(shown, wanted, charset, out).Paint(pen);
}

}  // namespace quibe::terminal
