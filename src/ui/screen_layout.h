#pragma once

#include <cstdint>

#include "catalogue/catalogue_entry.h"
#include "ui/ui_context.h"

namespace quibe {

inline constexpr int FirstListRow = 3;
inline constexpr int LastListRow = 22;
inline constexpr int PageRows = 20;
inline constexpr int PromptRow = 24;

// Indexes into PromptLines.
inline constexpr int PromptGroups = 0;
inline constexpr int PromptAreas = 1;
inline constexpr int PromptSearchMode = 2;
inline constexpr int PromptScope = 3;
inline constexpr int PromptTransfer = 4;
extern const char* const PromptLines[5];

inline constexpr const char* ScreenReset = "\x1b[0;40;37m\x1b[2J";

// Clears the screen and draws the title line and the top frame with the list's label.
void DrawScreenFrame(UiContext& context, std::int16_t kind);
// Row 23: the bottom frame with "more" when the last page was full, else "end.".
void DrawBottomFrame(UiContext& context);
// Row 24 cleared and PromptLines[index] written.
void ShowPrompt(UiContext& context, int index);
// Rows 3 to 22 from start (nullptr for none) through the filter, then the bottom frame.
// Stores the number of blank rows; returns the last entry written, or start when none was.
CatalogueEntry* DrawPage(UiContext& context, CatalogueEntry* start, int& blankRows,
                         std::int16_t groupFilter);
// Gives the old row its number field back (when old is given) and draws the bar on the new.
void MoveHighlight(UiContext& context, const CatalogueEntry* old, int oldRow,
                   const CatalogueEntry& next, int newRow);
// After a change of the entry's Tagged bit: the name's colour byte and taggedCount follow it.
void UpdateTagLook(UiContext& context, CatalogueEntry& entry);
// UpdateTagLook, then the entry's whole row written on the given screen row.
void RedrawRow(UiContext& context, CatalogueEntry& entry, int row);
// The text and the continue prompt on row 24; returns after the caller pressed Enter.
void ShowMessage(UiContext& context, const char* text);

}  // namespace quibe
