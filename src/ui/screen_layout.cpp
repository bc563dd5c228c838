#include "ui/screen_layout.h"

#include <cstring>

#include "catalogue/group_filter.h"
#include "catalogue/row_text.h"
#include "host/host_print.h"

namespace quibe {

const char* const PromptLines[5] = {
    // 0: the group list
    "\x1b[0;36mS\x1b[1;37melect \x1b[0;36ma \x1b[0;36mg\x1b[1;37mroup\x1b[0;36m:   "
    "\x1b[0;34m(\x1b[0;36mArrows\x1b[0;34m) (\x1b[0;36mEnter\x1b[0;34m) "
    "(\x1b[0;36mEscape\x1b[0;34m) \xf9\xf9 (\x1b[0;36mH\x1b[1;37melp\x1b[0;34m) "
    "(\x1b[0;36mI\x1b[1;37mgnore\x1b[0;34m)\x1b[1;37m",
    // 1: the area list, 79 columns
    "\x1b[0;34m(\x1b[0;36mArrows\x1b[0;34m) (\x1b[0;36mEnter\x1b[0;34m) "
    "(\x1b[0;36mEscape\x1b[0;34m) (\x1b[0;36mSpace\x1b[0;34m) \xf9\xf9 "
    "(\x1b[0;36mH\x1b[1;37melp\x1b[0;34m) (\x1b[0;36mG\x1b[1;37mroups\x1b[0;34m) "
    "(\x1b[0;36mS\x1b[1;37mearch\x1b[0;34m) (\x1b[0;36mE\x1b[1;37mdit\x1b[0;34m) "
    "(\x1b[0;36mT\x1b[1;37mransfer\x1b[0;34m)\x1b[1;37m",
    // 2: the search mode
    "\x1b[0;36mS\x1b[1;37melect \x1b[0;36ms\x1b[1;37mearch \x1b[0;36mm\x1b[1;37mode"
    "\x1b[0;36m\x1b[0;36m:    \x1b[0;34m(\x1b[0;36mEscape\x1b[0;34m)  "
    "(\x1b[0;36mA\x1b[1;37mrea\x1b[0;34m)  (\x1b[0;36mF\x1b[1;37milename\x1b[0;34m)  "
    "(\x1b[0;36mK\x1b[1;37meyword\x1b[0;34m)",
    // 3: the scope of a search or transfer
    "\x1b[0;36mL\x1b[1;37mimit \x1b[0;36ms\x1b[1;37mearch \x1b[0;36ms\x1b[1;37mcope"
    "\x1b[0;36m:    \x1b[0;34m(\x1b[0;36mEscape\x1b[0;34m)  "
    "\x1b[0;34m(\x1b[0;36mT\x1b[1;37magged\x1b[0;34m)  (\x1b[0;36mG\x1b[1;37mroup\x1b[0;34m)  "
    "(\x1b[0;36mA\x1b[1;37mrea\x1b[0;34m)  (\x1b[0;36mI\x1b[1;37mgnore\x1b[0;34m)",
    // 4: the transfer direction
    "\x1b[0;36mT\x1b[1;37mransfer \x1b[0;36mf\x1b[1;37miles\x1b[0;36m:    "
    "\x1b[0;34m(\x1b[0;36mEscape\x1b[0;34m)  \x1b[0;34m(\x1b[0;36mU\x1b[1;37mpload\x1b[0;34m)  "
    "(\x1b[0;36mD\x1b[1;37mownload\x1b[0;34m)",
};

namespace {

constexpr int VisibleColumns = 79;
constexpr int FrameRow = 23;

constexpr const char* TitleLine =
    "\x1b[0;36mQ\x1b[1;37muibe \x1b[0;36mv.\x1b[1;33m2\x1b[0;36m.\x1b[1;33m0";

constexpr const char* ContinuePrompt =
    " \x1b[1;37mP\x1b[0;36mr\x1b[1;34me\x1b[0;34mss (\x1b[1;37mEnter\x1b[0;34m) "
    "\x1b[1;37mt\x1b[0;36mo \x1b[1;37mc\x1b[0;36mo\x1b[1;34mn\x1b[0;34mtinue\x1b[0;36m...";

// A run of count horizontal line characters (CP437 0xC4) for the frame lines.
struct LineRun {
  char text[VisibleColumns + 1];
  explicit LineRun(int count) {
    std::memset(text, 0xC4, static_cast<std::size_t>(count));
    text[count] = '\0';
  }
};

// Where the cursor rests in the bar: on the number's last digit, after "[" and four digits,
// or five for a number from 10000 on.
int LastDigitColumn(std::uint16_t number) { return number >= 10000 ? 6 : 5; }

char ColorByte(std::int16_t color) { return static_cast<char>(color & 0xFF); }

}  // namespace

void DrawScreenFrame(UiContext& context, std::int16_t kind) {
  Host& host = context.host;
  HostPrint(host, "%s", ScreenReset);
  host.WriteLine(TitleLine);
  HostPrint(host, "\x1b[0;34m%s(\x1b[1;33m%10.10s\x1b[0;34m)\xc4\xc4\n\x1b[1;37m", LineRun(65).text,
            kind == AreaList ? "File areas" : "File group");
}

void DrawBottomFrame(UiContext& context) {
  Host& host = context.host;
  host.MoveCursor(1, FrameRow);
  HostPrint(host, "\x1b[0;34m%s(\x1b[1;33m%4.4s\x1b[0;34m)\xc4\xc4\n", LineRun(71).text,
            context.pageFull ? "more" : "end.");
}

void ShowPrompt(UiContext& context, int index) {
  if (index < 0 || index >= 5) return;  // no such prompt: leave row 24 alone
  Host& host = context.host;
  host.MoveCursor(1, PromptRow);
  host.ClearToEndOfLine();
  HostPrint(host, "%s", PromptLines[index]);
}

CatalogueEntry* DrawPage(UiContext& context, CatalogueEntry* start, int& blankRows,
                         std::int16_t groupFilter) {
  Host& host = context.host;
  int remaining = PageRows;
  CatalogueEntry* last = start;
  blankRows = 0;
  context.pageFull = true;
  host.MoveCursor(1, FirstListRow);
  for (CatalogueEntry* entry = start; entry != nullptr;) {
    host.WriteLine(entry->text);
    last = entry;
    // No walk past the page's last row: through a sparse filter that walk would cross the
    // whole gap to the next passing entry, and the next page change walks it again anyway.
    if (--remaining == 0) break;
    entry = NextMatch(entry, groupFilter, Forward);
  }
  if (remaining > 0) {
    blankRows = remaining;
    context.pageFull = false;
    char blanks[VisibleColumns + 1];
    std::memset(blanks, ' ', VisibleColumns);
    blanks[VisibleColumns] = '\0';
    for (int i = 0; i < remaining; ++i) host.WriteLine(blanks);
  }
  DrawBottomFrame(context);
  return last;
}

void MoveHighlight(UiContext& context, const CatalogueEntry* old, int oldRow,
                   const CatalogueEntry& next, int newRow) {
  Host& host = context.host;
  if (old != nullptr) {
    // The old row's number field with its own colours, not the whole row.
    host.MoveCursor(1, oldRow);
    HostPrint(host, "%.*s", static_cast<int>(NumberFieldLength(old->number)), old->text);
  }
  host.MoveCursor(1, newRow);
  HostPrint(host, "\x1b[1;44;33m[\x1b[1;44;37m%4d\x1b[1;44;33m]\x1b[1;40;37m", next.number);
  host.MoveCursor(LastDigitColumn(next.number), newRow);
}

void UpdateTagLook(UiContext& context, CatalogueEntry& entry) {
  // Index 13 also for five-digit numbers, whose fifth digit takes a lead dot's place.
  char& nameColor = entry.text[RowNameColorIndex];
  if ((entry.flags & Tagged) != 0) {
    nameColor = ColorByte(context.colors.TaggedText);
    ++context.taggedCount;
  } else {
    nameColor = ColorByte(context.colors.NameText);
    --context.taggedCount;
  }
}

void RedrawRow(UiContext& context, CatalogueEntry& entry, int row) {
  UpdateTagLook(context, entry);
  context.host.MoveCursor(1, row);
  HostPrint(context.host, "%s", entry.text);
}

void ShowMessage(UiContext& context, const char* text) {
  Host& host = context.host;
  host.MoveCursor(1, PromptRow);
  host.ClearToEndOfLine();
  // The "\t" makes the host hold the output until the caller presses Enter.
  HostPrint(host, "%s%s\t", text, ContinuePrompt);
}

}  // namespace quibe
