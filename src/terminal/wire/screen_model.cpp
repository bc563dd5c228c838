#include "terminal/wire/screen_model.h"

#include <algorithm>

#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

// A sequence longer than this is no terminal's: it is not followed.
constexpr std::size_t LongestSequence = 64;
constexpr int LargestParameter = 9999;

// Terminals differ on what an erase keeps of an underlined or reversed pen.
bool ErasesOddly(const Pen& pen) { return (pen.attributes & (Pen::Underline | Pen::Reverse)) != 0; }

}  // namespace

void ScreenModel::Input(std::string_view bytes, std::string& out) {
  for (const char c : bytes) Byte(static_cast<unsigned char>(c), out);
}

void ScreenModel::Paint(std::string& out, PenAtEnd pen) {
  if (!known_ || !dirty_) return;
  if (cursorUnsure_) {
    // Ends with the save that leaves the cursor where the terminal puts it; a sequence
    // begun goes out as far as it came, and its rest as it comes.
    if (state_ == State::Ground) sequence_.clear();
    Lose(out);
    return;
  }
  PaintOwed(out, pen);
}

void ScreenModel::PaintOwed(std::string& out, PenAtEnd pen) {
  if (cleared_) AppendClearScreen(shown_, clearedOn_, out);
  cleared_ = false;
  PaintScreen(shown_, wanted_, charset_, out, pen);
  dirty_ = false;
}

void ScreenModel::Forget(std::string& out) {
  // What comes next is drawn by someone else, in the pen the host asked for last.
  if (known_) {
    AppendPenChange(shown_.penKnown ? &shown_.state.pen : nullptr, wanted_.pen, out);
    shown_.state.pen = wanted_.pen;
    shown_.penKnown = true;
  }
  // A sequence begun goes out as far as it came; its rest follows as it comes.
  if (known_ && state_ != State::Ground) out += sequence_;
  known_ = false;
  cleared_ = false;
  clearedUnknown_ = false;
  cursorUnsure_ = false;
}

void ScreenModel::Repaint() {
  if (!known_) return;  // an unknown screen is the module's to draw afresh
  cleared_ = true;
  // Cleared on the background most cells have: those need nothing more.
  std::array<int, 9> counts{};
  for (const Cell& cell : wanted_.cells)
    ++counts[static_cast<std::size_t>(cell.pen.background + 1)];
  clearedOn_ =
      static_cast<std::int8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin() - 1);
  dirty_ = true;
}

std::array<Cell, ModelColumns> ScreenModel::RowCells(int row) const {
  std::array<Cell, ModelColumns> cells{};
  for (int column = 0; column < ModelColumns; ++column) cells[column] = wanted_.At(row, column);
  return cells;
}

void ScreenModel::PutRowBack(int row, const std::array<Cell, ModelColumns>& cells) {
  if (!known_) return;
  for (int column = 0; column < ModelColumns; ++column) wanted_.At(row, column) = cells[column];
  dirty_ = true;
}

void ScreenModel::Lose(std::string& out) {
  clearedUnknown_ = false;
  if (!known_) return;
  // The bytes that follow as they came may restore a saved cursor: the terminal gets the
  // saves the model took in, and with the cursor where the model has it, or, after an
  // ANSI.SYS save that left it unsure, with the save as the last word.
  const bool savesFirst = wanted_.pendingWrap;  // only a written character leaves that
  if (decSaved_ && savesFirst) AppendSaves(out);
  dirty_ = true;
  if (cursorUnsure_) {
    wanted_.row = decSaved_->row;
    wanted_.column = decSaved_->column;
  }
  PaintOwed(out, PenAtEnd::Wanted);
  if (decSaved_ && !savesFirst) {
    AppendSaves(out);
    if (cursorUnsure_) {
      AppendPenChange(&shown_.state.pen, wanted_.pen, out);
    } else {
      AppendCursorAndPen(shown_, wanted_.row, wanted_.column, wanted_.pen, out);
    }
  }
  out += sequence_;
  known_ = false;
  cursorUnsure_ = false;
  // A sequence the model did not follow (a restore of what the terminal saved, a reset)
  // may have changed the pen too.
  if (!sequence_.empty() && sequence_[0] == '\x1b') penKnown_ = false;
}

void ScreenModel::AppendSaves(std::string& out) {
  AppendCursorAndPen(shown_, decSaved_->row, decSaved_->column, decSaved_->pen, out);
  out += "\0337";
  if (ansiSaved_) {
    out += "\x1b[s";
    shown_.cursorKnown = false;
  }
}

void ScreenModel::Byte(unsigned char byte, std::string& out) {
  if (!known_) out += static_cast<char>(byte);
  dirty_ = true;
  switch (state_) {
    case State::Ground:
      sequence_.assign(1, static_cast<char>(byte));
      if (byte != 0x1B) afterDecSave_ = false;
      if (byte == 0x1B) {
        state_ = State::Escape;
      } else if (byte < 0x20 || byte == 0x7F) {
        Control(byte, out);
      } else if (byte < 0x80 || charset_ == Charset::Cp437) {
        Character(byte, out);
      } else if ((byte & 0xE0) == 0xC0 || (byte & 0xF0) == 0xE0 || (byte & 0xF8) == 0xF0) {
        utf8Left_ = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 3;
        utf8_ = byte & (0x3F >> utf8Left_);
        state_ = State::Utf8;
      } else {
        Lose(out);
      }
      return;
    case State::Utf8:
      sequence_ += static_cast<char>(byte);
      if ((byte & 0xC0) != 0x80) {
        state_ = State::Ground;
        Lose(out);
      } else if (utf8_ = (utf8_ << 6) | (byte & 0x3F); --utf8Left_ == 0) {
        state_ = State::Ground;
        if (Cp437Byte(utf8_) == 0) {
          // Not one of the code page's characters, which are all the host sends (the width
          // of others, and whether a terminal shows them, differ).
          Lose(out);
        } else {
          Character(utf8_, out);
        }
      }
      return;
    case State::Escape:
      sequence_ += static_cast<char>(byte);
      if (byte == '[') {
        state_ = State::Csi;
        parameters_[0] = -1;
        parameterCount_ = 1;
        odd_ = false;
      } else {
        state_ = State::Ground;
        EscapeFinal(byte, out);
      }
      return;
    case State::Csi:
      sequence_ += static_cast<char>(byte);
      if (byte >= '0' && byte <= '9') {
        int& parameter = parameters_[parameterCount_ - 1];
        parameter = std::min(LargestParameter, std::max(parameter, 0) * 10 + (byte - '0'));
      } else if (byte == ';') {
        if (parameterCount_ == parameters_.size()) {
          odd_ = true;
        } else {
          parameters_[parameterCount_++] = -1;
        }
      } else if (byte >= 0x20 && byte <= 0x3F) {
        odd_ = true;  // a private marker or an intermediate byte
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        CsiFinal(byte, out);
        return;
      } else {
        state_ = State::Ground;
        Lose(out);
        return;
      }
      if (sequence_.size() > LongestSequence) {
        state_ = State::Ground;
        Lose(out);
      }
      return;
  }
}

void ScreenModel::Character(char32_t character, std::string& out) {
  if (!known_) {
    clearedUnknown_ = false;
    return;
  }
  if (wanted_.pendingWrap || cursorUnsure_) {
    Lose(out);  // the next row on an 80-column terminal, this one on a wider terminal
    return;
  }
  wanted_.At(wanted_.row, wanted_.column) = Cell{character, wanted_.pen};
  if (wanted_.column == ModelColumns - 1) {
    wanted_.pendingWrap = true;
  } else {
    ++wanted_.column;
  }
}

void ScreenModel::Control(unsigned char byte, std::string& out) {
  if (!known_) return;
  if (cursorUnsure_) {
    Lose(out);
  } else if (byte == '\r') {
    wanted_.column = 0;
    wanted_.pendingWrap = false;
  } else if (byte == '\n' && !wanted_.pendingWrap && wanted_.row < ModelRows - 1) {
    ++wanted_.row;
  } else if (byte == '\b' && !wanted_.pendingWrap) {
    wanted_.column = std::max(0, wanted_.column - 1);
  } else {
    Lose(out);  // a scroll, a tab, a bell: not followed
  }
}

void ScreenModel::EscapeFinal(unsigned char byte, std::string& out) {
  afterDecSave_ = false;
  if (!known_) {
    if (byte == '8') penKnown_ = false;
    if (byte != '7') clearedUnknown_ = false;
    return;
  }
  if (cursorUnsure_ && byte != '8') {
    Lose(out);
  } else if (byte == '7' && !wanted_.pendingWrap) {
    decSaved_ = Saved{wanted_.row, wanted_.column, wanted_.pen};
    afterDecSave_ = true;
    return;
  } else if (byte == '8' && decSaved_) {
    wanted_.row = decSaved_->row;
    wanted_.column = decSaved_->column;
    wanted_.pen = decSaved_->pen;
    wanted_.pendingWrap = false;
    cursorUnsure_ = false;
  } else {
    Lose(out);
  }
}

int ScreenModel::Parameter(std::size_t index, int absent) const {
  return index < parameterCount_ && parameters_[index] >= 0 ? parameters_[index] : absent;
}

void ScreenModel::Erase(int fromRow, int fromColumn, int toRow, int toColumn) {
  const auto first = static_cast<std::size_t>(fromRow * ModelColumns + fromColumn);
  const auto last = static_cast<std::size_t>(toRow * ModelColumns + toColumn);
  std::fill(wanted_.cells.begin() + static_cast<std::ptrdiff_t>(first),
            wanted_.cells.begin() + static_cast<std::ptrdiff_t>(last) + 1, ErasedCell(wanted_.pen));
}

void ScreenModel::CsiWhileUnknown(unsigned char byte) {
  if (odd_) {
    clearedUnknown_ = false;
  } else if (byte == 'm') {
    SelectGraphicRendition();
  } else if (byte == 'J' && Parameter(0, 0) == 2) {
    clearedUnknown_ = penKnown_ && !ErasesOddly(wanted_.pen);
    if (clearedUnknown_) wanted_.EraseAll(wanted_.pen);
  } else if ((byte == 'H' || byte == 'f') && clearedUnknown_ && Parameter(0, 1) <= ModelRows &&
             Parameter(1, 1) <= ModelColumns) {
    // The screen is known again: cleared, and the cursor put in a known place.
    wanted_.row = std::max(1, Parameter(0, 1)) - 1;
    wanted_.column = std::max(1, Parameter(1, 1)) - 1;
    wanted_.pendingWrap = false;
    shown_.state = wanted_;
    shown_.cursorKnown = true;
    shown_.penKnown = true;
    decSaved_.reset();
    ansiSaved_.reset();
    known_ = true;
    clearedUnknown_ = false;
  } else {
    clearedUnknown_ = false;
  }
}

void ScreenModel::CsiFinal(unsigned char byte, std::string& out) {
  if (!known_) {
    CsiWhileUnknown(byte);
    return;
  }
  if (odd_) {
    Lose(out);
    return;
  }
  ScreenState& s = wanted_;
  const bool afterDecSave = afterDecSave_;
  afterDecSave_ = false;
  const int count = std::max(1, Parameter(0, 1));
  const bool wrapping = s.pendingWrap;
  const bool placed = byte == 'H' || byte == 'f' || byte == 'u';
  if (cursorUnsure_ && !placed && byte != 'm' && !(byte == 'J' && Parameter(0, 0) == 2)) {
    Lose(out);
    return;
  }
  if (placed) cursorUnsure_ = false;
  if ((byte == 'J' || byte == 'K') && ErasesOddly(s.pen)) {
    Lose(out);
    return;
  }
  switch (byte) {
    case 'H':
    case 'f': {
      const int row = std::max(1, Parameter(0, 1));
      const int column = std::max(1, Parameter(1, 1));
      if (row > ModelRows || column > ModelColumns) break;
      s.row = row - 1;
      s.column = column - 1;
      s.pendingWrap = false;
      return;
    }
    case 'A':
      if (wrapping) break;
      s.row = std::max(0, s.row - count);
      return;
    case 'B':
      if (wrapping || s.row + count >= ModelRows) break;
      s.row += count;
      return;
    case 'C':
      if (wrapping || s.column + count >= ModelColumns) break;
      s.column += count;
      return;
    case 'D':
      if (wrapping) break;
      s.column = std::max(0, s.column - count);
      return;
    case 'J': {
      const int mode = Parameter(0, 0);
      if (mode == 2) {
        s.EraseAll(s.pen);
        cleared_ = true;
        clearedOn_ = s.pen.background;
        return;
      }
      if (wrapping || mode > 1) break;
      if (mode == 0) Erase(s.row, s.column, ModelRows - 1, ModelColumns - 1);
      if (mode == 1) Erase(0, 0, s.row, s.column);
      return;
    }
    case 'K': {
      const int mode = Parameter(0, 0);
      if (wrapping || mode > 2) break;
      Erase(s.row, mode == 0 ? s.column : 0, s.row, mode == 1 ? s.column : ModelColumns - 1);
      return;
    }
    case 'm':
      if (!SelectGraphicRendition()) break;
      return;
    case 's':
      // Terminals differ on ANSI.SYS's save and restore (some have none, some take "s" with
      // parameters for margins): followed only as the second half of a DEC save, so that
      // every terminal restores the same position.
      if (!afterDecSave || parameterCount_ > 1 || Parameter(0, -1) != -1) break;
      ansiSaved_ = Saved{s.row, s.column, s.pen};
      cursorUnsure_ = true;  // where a terminal that takes it for margins puts it: home
      return;
    case 'u':
      if (!ansiSaved_) break;
      s.row = ansiSaved_->row;
      s.column = ansiSaved_->column;
      s.pendingWrap = false;
      return;
    default:
      break;
  }
  Lose(out);
}

}  // namespace quibe::terminal
