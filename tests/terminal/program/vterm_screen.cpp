/*
 * Keeps a libvterm terminal up to date with the bytes a session sends and reads the resulting
 * cells back, so that tests compare what a caller sees instead of escape sequences. Input turns
 * code page 437 bytes into UTF-8 first when the object was made for them. While libvterm parses,
 * it calls PassAnswer and TakeProperty, which reach the object's own answer_ and modes_ through
 * pointers given in the constructor. Cell reads the emulator's present state, and Row and Screen
 * are built on it.
 */
#include "tests/terminal/program/vterm_screen.h"

#include <vterm.h>

#include <cstdint>
#include <sstream>

#include "terminal/wire/cp437.h"

namespace quibe::testing {

namespace {

// A default colour also carries an indexed or RGB value, so the default has to be tested for
// first.
int PaletteIndex(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
    return -1;
  }
  return VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -2;  // -2: an RGB colour
}

extern "C" void PassAnswer(const char* bytes, std::size_t length, void* user) {
  const auto& answer = *static_cast<std::function<void(std::string_view)>*>(user);
  // Until SetAnswer is called the function is empty, and calling it would throw.
  if (answer) answer(std::string_view(bytes, length));
}

extern "C" int TakeProperty(VTermProp property, VTermValue* value, void* user) {
  auto& modes = *static_cast<VtermScreen::Modes*>(user);
  if (property == VTERM_PROP_CURSORVISIBLE) modes.cursorVisible = value->boolean != 0;
  if (property == VTERM_PROP_REVERSE) modes.screenReversed = value->boolean != 0;
  if (property == VTERM_PROP_MOUSE) modes.reportsMouse = value->number != VTERM_PROP_MOUSE_NONE;
  // 1 tells libvterm that the property was taken.
  return 1;
}

VTermScreenCallbacks PropertiesOnly() {
  // Zeroed, so libvterm finds null for the events not wanted and skips them.
  VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = TakeProperty;
  return callbacks;
}

}  // namespace

VtermScreen::VtermScreen(bool utf8) : cp437_(!utf8) {
  terminal_ = vterm_new(Rows, Columns);
  // libvterm's 8-bit mode takes 0x80 to 0x9F as C1 controls; a BBS caller's terminal shows
  // every byte from 0x80 on as its code page 437 character, so those are given it as such.
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  // libvterm keeps the pointer, not a copy, so the table must outlive every screen.
  static const VTermScreenCallbacks properties = PropertiesOnly();
  vterm_screen_set_callbacks(screen_, &properties, &modes_);
  // The reset comes after the callbacks are set, so the properties it sets reach modes_.
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(terminal_, PassAnswer, &answer_);
}

// This frees the screen as well, which belongs to the terminal.
VtermScreen::~VtermScreen() { vterm_free(terminal_); }

void VtermScreen::Input(std::string_view bytes) {
  if (cp437_) {
    std::string characters;
    // Each byte is a whole character here, so input may be cut anywhere between calls: 0x82
    // becomes the two UTF-8 bytes of é.
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (byte < 0x80) {
        characters += c;
      } else {
        terminal::AppendUtf8(characters, terminal::Cp437Character(byte));
      }
    }
    vterm_input_write(terminal_, characters.data(), characters.size());
    return;
  }
  vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void VtermScreen::SetAnswer(std::function<void(std::string_view)> answer) {
  answer_ = std::move(answer);
}

ScreenCell VtermScreen::Cell(int column, int row) const {
  VTermScreenCell cell;
  // libvterm counts from 0 and takes the row first: Cell(1, 1) reads position {0, 0}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ScreenCell result;
  if (cell.chars[0] == 0) {
    result.text = " ";
  } else {
    // A base character may be followed by combining ones; a full array has no closing zero, hence
    // the bound.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      terminal::AppendUtf8(result.text, static_cast<char32_t>(cell.chars[i]));
    }
  }
  result.foreground = PaletteIndex(cell.fg, true);
  result.background = PaletteIndex(cell.bg, false);
  result.bold = cell.attrs.bold != 0;
  result.underline = cell.attrs.underline != 0;
  result.blink = cell.attrs.blink != 0;
  result.reverse = cell.attrs.reverse != 0;
  return result;
}

std::string VtermScreen::Row(int row) const {
  std::string text;
  // Blanks inside the row stay, so text keeps its column.
  for (int column = 1; column <= Columns; ++column) text += Cell(column, row).text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string VtermScreen::Screen() const {
  std::ostringstream out;
  for (int row = 1; row <= Rows; ++row)
    out << (row < 10 ? " " : "") << row << "|" << Row(row) << "\n";
  return out.str();
}

int VtermScreen::CursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col + 1;
}

int VtermScreen::CursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row + 1;
}

}  // namespace quibe::testing
