#include "actions/menu_actions.h"

#include <cstddef>
#include <cstring>

#include "catalogue/group_filter.h"
#include "support/fixed_text.h"
#include "ui/key_input.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

constexpr const char* NothingTaggedMessage =
    "\x1b[0;36mS\x1b[1;37morry\x1b[0;36m, y\x1b[1;37mou \x1b[0;36md\x1b[1;37mon\x1b[0;36m'"
    "\x1b[1;37mt \x1b[0;36mh\x1b[1;37mave \x1b[0;36ma\x1b[1;37mny \x1b[0;36mt\x1b[1;37magged "
    "\x1b[0;36ma\x1b[1;37mreas\x1b[0;36m.";

constexpr const char* NoGroupMessage =
    "\x1b[0;36mS\x1b[1;37morry\x1b[0;36m, y\x1b[1;37mou \x1b[0;36mh\x1b[1;37maven\x1b[0;36m'"
    "\x1b[1;37mt \x1b[0;36ms\x1b[1;37melected \x1b[0;36ma g\x1b[1;37mroup\x1b[0;36m.";

// The action data as it grows: appends whole pieces only, and refuses a piece that would not
// fit, so the text never runs past the buffer and never ends inside a number.
struct ActionDataWriter {
  char (&data)[ActionDataSize];
  std::size_t used;

  explicit ActionDataWriter(char (&text)[ActionDataSize])
      : data(text), used(::strnlen(text, ActionDataSize - 1)) {}

  bool Append(const char* piece) {
    std::size_t length = std::strlen(piece);
    if (used + length > ActionDataSize - 1) return false;
    std::memcpy(data + used, piece, length + 1);
    used += length;
    return true;
  }

  // One "+N " piece for an area of a group or tagged selection.
  bool AppendArea(const CatalogueEntry& area) {
    char piece[16];
    FormatText(piece, sizeof piece, "+%d ", static_cast<int>(area.number));
    return Append(piece);
  }
};

}  // namespace

SearchScope AskSearchScope(ActionContext& context, std::int16_t groupFilter) {
  ShowPrompt(context, PromptScope);
  for (;;) {
    switch (GetKey(context)) {
      case KeyEscape:
        return ScopeCancel;
      case 'T':
      case 't':
        if (context.taggedCount != 0) return ScopeTagged;
        ShowMessage(context, NothingTaggedMessage);
        ShowPrompt(context, PromptScope);
        break;
      case 'G':
      case 'g':
        if (groupFilter != AllAreas) return ScopeGroup;
        ShowMessage(context, NoGroupMessage);
        ShowPrompt(context, PromptScope);
        break;
      case 'A':
      case 'a':
        return ScopeArea;
      case 'I':
      case 'i':
        return ScopeIgnore;
      default:
        break;  // ignored without output
    }
  }
}

// A group or tagged selection of some 290 areas or more can outgrow the 2,047 characters of
// the action data. The selection then stops before the first piece that does not fit: the
// host receives the Data, its blank and every whole "+N " piece that fit, in list order, and
// none of the areas after them.
void AppendScopeAreas(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                      std::int16_t groupFilter, SearchScope scope) {
  ActionDataWriter writer(context.actionData);
  char piece[16];
  switch (scope) {
    case ScopeIgnore:
      writer.Append("*");
      break;
    case ScopeArea:
      FormatText(piece, sizeof piece, "%d", static_cast<int>(chosen.number));
      writer.Append(piece);
      break;
    case ScopeGroup:
      for (CatalogueEntry* area = ThisOrNextMatch(ListFirst(list), groupFilter, Forward);
           area != nullptr; area = NextMatch(area, groupFilter, Forward)) {
        if (!writer.AppendArea(*area)) break;
      }
      break;
    case ScopeTagged:
      // Every tagged area of the whole list, also those of groups the filter hides.
      for (CatalogueEntry* area = ListFirst(list); area != nullptr; area = ListNext(area)) {
        if ((area->flags & Tagged) != 0 && !writer.AppendArea(*area)) break;
      }
      break;
    default:
      break;  // ScopeCancel selects nothing
  }
}

void RunScopedAction(ActionContext& context, const MenuAction& action, CatalogueList* list,
                     const CatalogueEntry& chosen, std::int16_t groupFilter, SearchScope scope) {
  if (action.Data[0] != '\0') {
    FormatText(context.actionData, sizeof context.actionData, "%.127s ", action.Data);
  } else {
    context.actionData[0] = '\0';
  }
  if (action.NoParam == 0) AppendScopeAreas(context, list, chosen, groupFilter, scope);
  context.host.MenuFunction(action.Function, context.actionData);
}

void TransferFiles(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                   std::int16_t groupFilter) {
  ShowPrompt(context, PromptTransfer);
  for (;;) {
    switch (GetKey(context)) {
      case KeyEscape:
        return;
      case 'D':
      case 'd': {
        SearchScope scope = AskSearchScope(context, groupFilter);
        if (scope == ScopeCancel) return;
        RunScopedAction(context, context.actions.SendAction, list, chosen, groupFilter, scope);
        return;
      }
      case 'U':
      case 'u': {
        // An upload names no areas: the Data goes to the host exactly as stored. The area
        // under the bar becomes the current one, where a BBS puts an upload that names none.
        context.host.User().fileArea = static_cast<std::int16_t>(chosen.number);
        const MenuAction& receive = context.actions.ReceiveAction;
        context.host.MenuFunction(receive.Function, receive.Data);
        return;
      }
      default:
        break;  // ignored without output
    }
  }
}

void RunEditTags(ActionContext& context) {
  const MenuAction& editTags = context.actions.EditTagsAction;
  context.host.MenuFunction(editTags.Function, editTags.Data);
}

}  // namespace quibe
