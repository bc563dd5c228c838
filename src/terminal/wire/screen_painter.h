#pragma once

#include <string>

#include "terminal/wire/output_translation.h"
#include "terminal/wire/screen_cells.h"

namespace quibe::terminal {

// What the caller's terminal shows, as far as the host has sent it.
struct ShownScreen {
  ScreenState state;
  bool cursorKnown = false;  // false: only an absolute cursor position may be sent next
  bool penKnown = false;     // false: the next colour change starts from the defaults
};

// Appends to out the bytes that make the shown screen look like wanted, cell for cell, with
// the cursor where wanted has it, and wanted's pen in force when the pen is asked for (bytes
// follow that the model does not draw); shown becomes what they leave. Otherwise the pen
// changes only for a character that needs it, and the next paint starts from the one sent.
// Only the cells that differ are sent, each row from left to right: the cursor moves by the
// shortest of the absolute, relative and carriage-return forms, or writes the unchanged
// cells between two changes when that is shorter; a row's blank end that needs clearing is
// erased to the end of the line when that is shorter; colours change by the shortest SGR of
// the ANSI.SYS repertoire (0, 1, 4, 5, 7, 8, 30-37, 40-47), and a blank takes any pen of
// its background. A row's end is erased only on the terminal's own background, which every
// terminal erases to, or on black, the screens' one background, which terminals erase to by
// background-colour erase (bce: xterm, VTE, PuTTY, SyncTERM, tmux, Windows Terminal do; GNU
// screen only with "defbce on").
enum class PenAtEnd { AsNeeded, Wanted };
void PaintScreen(ShownScreen& shown, const ScreenState& wanted, Charset charset, std::string& out,
                 PenAtEnd pen = PenAtEnd::AsNeeded);

// Appends the shortest moves that put the cursor at row and column with pen in force.
void AppendCursorAndPen(ShownScreen& shown, int row, int column, const Pen& pen, std::string& out);

// Appends the shortest SGR sequence that changes the pen from *from (nullptr: not known)
// to to; nothing when they are the same.
void AppendPenChange(const Pen* from, const Pen& to, std::string& out);

// Appends a clear screen with the cheapest pen of the background: what a clear leaves is
// erased with that background; the cursor is left unknown (ANSI.SYS homes it, a VT100
// does not).
void AppendClearScreen(ShownScreen& shown, std::int8_t background, std::string& out);

}  // namespace quibe::terminal
