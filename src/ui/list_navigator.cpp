#include "ui/list_navigator.h"

#include "catalogue/group_filter.h"
#include "host/host_print.h"
#include "ui/key_input.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

constexpr const char* EmptySelectionMessage =
    "\x1b[1;31mThere are no entries for this selection. "
    "\x1b[0;36mP\x1b[1;37mress \x1b[0;34m(\x1b[1;37mEnter\x1b[0;34m) \x1b[0;36mt\x1b[1;37mo "
    "\x1b[0;36mr\x1b[1;37meturn\x1b[0;36m...";

// One run of the navigator: the page on screen and the highlighted entry. The entries of a
// page are consecutive passing entries, so row - 3 passing entries lie between top and current.
struct Run {
  UiContext& context;
  std::int16_t groupFilter;
  std::int16_t listKind;
  CatalogueEntry* top = nullptr;
  CatalogueEntry* bottom = nullptr;  // the last entry written on the page
  CatalogueEntry* current = nullptr;
  int row = FirstListRow;
  int blankRows = 0;
};

int LastUsedRow(const Run& run) { return LastListRow - run.blankRows; }

// Whether the saved position still describes a page of this list through this filter: a
// position saved in another list, or one whose entries no longer pass, starts the run afresh.
bool SavedPositionFits(const SavedPosition& saved, CatalogueList* list, std::int16_t filter) {
  if (saved.top == nullptr || saved.row < FirstListRow || saved.row > LastListRow) return false;
  CatalogueEntry* entry = ThisOrNextMatch(ListFirst(list), filter, Forward);
  while (entry != nullptr && entry != saved.top) entry = NextMatch(entry, filter, Forward);
  if (entry == nullptr) return false;
  for (int row = FirstListRow; row < saved.row && entry != nullptr; ++row) {
    entry = NextMatch(entry, filter, Forward);
  }
  return entry != nullptr && entry == saved.current;
}

// The bar from the highlighted entry to entry on row.
void MoveTo(Run& run, CatalogueEntry* entry, int row) {
  if (entry == nullptr) return;  // cannot happen while the page is consistent
  MoveHighlight(run.context, run.current, run.row, *entry, row);
  run.current = entry;
  run.row = row;
}

// Up and Down wrap round within the page; only Left and Right change the page.
void MoveUp(Run& run) {
  if (run.current != run.top) {
    MoveTo(run, NextMatch(run.current, run.groupFilter, Backward), run.row - 1);
  } else {
    MoveTo(run, run.bottom, LastUsedRow(run));
  }
}

void MoveDown(Run& run) {
  if (run.current != run.bottom) {
    MoveTo(run, NextMatch(run.current, run.groupFilter, Forward), run.row + 1);
  } else {
    MoveTo(run, run.top, FirstListRow);
  }
}

// The page from start, with the bar on its first row. Leaves the title, the top frame and the
// prompt line alone.
void ShowPageFrom(Run& run, CatalogueEntry* start) {
  run.bottom = DrawPage(run.context, start, run.blankRows, run.groupFilter);
  run.top = run.current = start;
  run.row = FirstListRow;
  MoveHighlight(run.context, nullptr, 0, *start, FirstListRow);
}

void NextPage(Run& run) {
  CatalogueEntry* start = NextMatch(run.bottom, run.groupFilter, Forward);
  if (start != nullptr) ShowPageFrom(run, start);
}

// Twenty passing entries back, or from the first passing entry when fewer lie before the
// page; the new page then overlaps the old one.
void PreviousPage(Run& run) {
  CatalogueEntry* start = NextMatch(run.top, run.groupFilter, Backward);
  if (start == nullptr) return;
  for (int step = 1; step < PageRows; ++step) {
    CatalogueEntry* before = NextMatch(start, run.groupFilter, Backward);
    if (before == nullptr) break;  // start is the first passing entry
    start = before;
  }
  ShowPageFrom(run, start);
}

void ToggleTag(Run& run) {
  run.current->flags ^= Tagged;
  RedrawRow(run.context, *run.current, run.row);
  MoveDown(run);
}

// The whole screen, as at the start of a run, with the bar where it was.
void Redraw(Run& run) {
  DrawScreenFrame(run.context, run.listKind);
  run.bottom = DrawPage(run.context, run.top, run.blankRows, run.groupFilter);
  ShowPrompt(run.context, run.listKind);
  MoveHighlight(run.context, nullptr, 0, *run.current, run.row);
}

// The key of a hotkey character, compared like every other key: as a signed byte.
KeyCode HotkeyCode(char c) {
  return static_cast<KeyCode>(static_cast<std::int16_t>(static_cast<signed char>(c)));
}

bool IsHotkey(const char* hotkeys, KeyCode key) {
  for (const char* c = hotkeys; c != nullptr && *c != '\0'; ++c) {
    if (HotkeyCode(*c) == key) return true;
  }
  return false;
}

}  // namespace

std::int16_t ListNavigator(UiContext& context, CatalogueList* list, CatalogueEntry*& chosen,
                           const char* hotkeys, std::int16_t groupFilter, std::int16_t listKind,
                           bool fresh) {
  Run run{context, groupFilter, listKind};
  DrawScreenFrame(context, listKind);
  if (!fresh && SavedPositionFits(context.saved, list, groupFilter)) {
    run.top = context.saved.top;
    run.current = context.saved.current;
    run.row = context.saved.row;
  } else {
    run.top = run.current = ThisOrNextMatch(ListFirst(list), groupFilter, Forward);
    run.row = FirstListRow;
  }
  run.bottom = DrawPage(context, run.top, run.blankRows, groupFilter);
  if (run.top == nullptr) {
    // On row 24, where the bottom frame left the cursor; "\t" waits for Enter.
    HostPrint(context.host, "%s\t", EmptySelectionMessage);
    return NavEmpty;
  }
  ShowPrompt(context, listKind);
  MoveHighlight(context, nullptr, 0, *run.current, run.row);

  for (;;) {
    KeyCode key = GetKey(context);
    context.saved = SavedPosition{run.top, run.current, run.row};
    switch (key) {
      case KeyEnter:
        chosen = run.current;
        return NavChosen;
      case KeyEscape:
        return NavEscape;
      case KeySpace:
        if (listKind == AreaList) ToggleTag(run);
        break;
      case 'R':
      case 'r':
        Redraw(run);
        break;
      case KeyHome:
        MoveTo(run, run.top, FirstListRow);
        break;
      case KeyUp:
        MoveUp(run);
        break;
      case KeyLeft:
        PreviousPage(run);
        break;
      case KeyRight:
        NextPage(run);
        break;
      case KeyEnd:
        MoveTo(run, run.bottom, LastUsedRow(run));
        break;
      case KeyDown:
        MoveDown(run);
        break;
      default:
        if (IsHotkey(hotkeys, key)) {
          chosen = run.current;
          return static_cast<std::int16_t>(key);
        }
        break;  // no meaning here: ignored without output
    }
  }
}

std::int16_t AskYesNo(UiContext& context, const char* question) {
  HostPrint(context.host, "%s \x1b[0;34m(\x1b[1;44;37mYes\x1b[0;34m) (\x1b[0;36mNo\x1b[0;34m)",
            question);
  for (;;) {
    switch (GetKey(context)) {
      case KeyEnter:
      case 'Y':
      case 'y':
        return 1;
      case 'N':
      case 'n':
        return 0;
      default:
        break;  // ignored, nothing echoed
    }
  }
}

}  // namespace quibe
