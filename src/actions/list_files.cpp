#include "actions/list_files.h"

#include "host/host_print.h"
#include "support/fixed_text.h"
#include "ui/list_navigator.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

// The row text is the argument: it holds colour bytes and may hold a per-cent sign.
constexpr const char* NextAreaFormat =
    "\x1b[0;36mN\x1b[1;37mext \x1b[0;36ma\x1b[1;37mrea\x1b[0;36m:\n%s\n";

constexpr const char* NextAreaQuestion =
    "\x1b[0;36mP\x1b[1;37mrocess \x1b[0;36mn\x1b[1;37mext \x1b[0;36ma\x1b[1;37mrea\x1b[0;36m?";

void RunListAction(ActionContext& context, const CatalogueEntry& area) {
  char data[ListDataSize];
  BuildListData(context, data, area.number);
  context.host.MenuFunction(context.actions.ListAction.Function, data);
}

}  // namespace

CatalogueEntry* NextTagged(CatalogueEntry* area) {
  for (; area != nullptr; area = ListNext(area)) {
    if ((area->flags & Tagged) != 0) return area;
  }
  return nullptr;
}

// Data (at most 127 characters), a blank and at most six characters of number: always fits.
void BuildListData(const ActionContext& context, char (&buffer)[ListDataSize],
                   std::uint16_t number) {
  const MenuAction& action = context.actions.ListAction;
  buffer[0] = '\0';
  std::size_t used = 0;
  if (action.Data[0] != '\0') used = FormatText(buffer, sizeof buffer, "%.127s ", action.Data);
  if (action.NoParam == 0) {
    FormatText(buffer + used, sizeof buffer - used, "%d", static_cast<int>(number));
  }
}

void ListFiles(ActionContext& context, CatalogueList* list, CatalogueEntry& chosen) {
  // With tags, Enter starts a batch over the tagged areas of the whole list in list order,
  // wherever the highlight stands. A count that found no tagged area lists the chosen one.
  CatalogueEntry* area = context.taggedCount != 0 ? NextTagged(ListFirst(list)) : nullptr;
  if (area == nullptr) {
    RunListAction(context, chosen);
    return;
  }
  RunListAction(context, *area);
  for (;;) {
    CatalogueEntry* next = NextTagged(ListNext(area));
    if (next == nullptr) return;
    HostPrint(context.host, "%s", ScreenReset);
    HostPrint(context.host, NextAreaFormat, next->text);
    if (AskYesNo(context, NextAreaQuestion) == 0) return;
    RunListAction(context, *next);
    area = next;
  }
}

}  // namespace quibe
