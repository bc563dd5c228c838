#include "driver/main_loop.h"

#include "actions/list_files.h"
#include "actions/menu_actions.h"
#include "actions/search.h"
#include "catalogue/group_filter.h"
#include "host/host_print.h"
#include "ui/list_navigator.h"
#include "ui/screen_layout.h"

namespace quibe {

namespace {

enum class Screen { Groups, Areas, Leave };

void ShowHelp(ModuleContext& context) { context.host.MenuFunction(HelpFunction, context.helpPath); }

// State of one pass through the loop: the filter of the area list, whether the area list
// starts afresh, and the slot the navigator hands the highlighted entry back in.
struct LoopState {
  std::int16_t groupFilter;
  bool fresh = true;
  CatalogueEntry* chosen = nullptr;
};

Screen RunGroupList(ModuleContext& context, LoopState& state) {
  const char* hotkeys = context.options.GroupsOnly ? "Hh" : "HhIi";
  // The group list always starts at its first entry, also after Help.
  std::int16_t result =
      ListNavigator(context, context.groups, state.chosen, hotkeys, AllAreas, GroupList, true);
  switch (result) {
    case NavEscape:
    case NavEmpty:
      return Screen::Leave;
    case NavChosen:
      context.host.User().fileGroup = static_cast<std::int16_t>(state.chosen->number);
      if (context.options.ChooseOnly) return Screen::Leave;
      state.groupFilter = static_cast<std::int16_t>(state.chosen->number);
      state.fresh = true;
      return Screen::Areas;
    case 'H':
    case 'h':
      ShowHelp(context);
      return Screen::Groups;
    case 'I':
    case 'i':
      state.groupFilter = AllAreas;
      state.fresh = true;
      return Screen::Areas;
    default:
      return Screen::Groups;
  }
}

Screen RunAreaList(ModuleContext& context, LoopState& state) {
  const char* hotkeys = context.options.SkipGroups ? "HhSsEeTt" : "HhSsEeTtGg";
  std::int16_t result = ListNavigator(context, context.areas, state.chosen, hotkeys,
                                      state.groupFilter, AreaList, state.fresh);
  if (result == NavEscape) return Screen::Leave;  // Escape does not lead back to the groups
  if (result == NavEmpty) return context.options.SkipGroups ? Screen::Leave : Screen::Groups;
  if (result == 'G' || result == 'g') return Screen::Groups;

  CatalogueEntry& chosen = *state.chosen;
  switch (result) {
    case NavChosen:
      context.host.User().fileArea = static_cast<std::int16_t>(chosen.number);
      if (context.options.ChooseOnly) return Screen::Leave;
      ListFiles(context, context.areas, chosen);
      break;
    case 'H':
    case 'h':
      ShowHelp(context);
      break;
    case 'S':
    case 's':
      SearchFiles(context, context.areas, chosen, state.groupFilter);
      break;
    case 'T':
    case 't':
      TransferFiles(context, context.areas, chosen, state.groupFilter);
      break;
    case 'E':
    case 'e':
      HostPrint(context.host, "%s", ScreenReset);
      RunEditTags(context);
      break;
    default:
      return Screen::Areas;  // fresh stays as it was
  }
  // Back from an action or the help: resume where the caller left the list.
  state.fresh = false;
  return Screen::Areas;
}

}  // namespace

void RunMainLoop(ModuleContext& context) {
  LoopState state{context.options.groupFilter};
  Screen screen = context.options.SkipGroups ? Screen::Areas : Screen::Groups;
  while (screen != Screen::Leave) {
    screen = screen == Screen::Groups ? RunGroupList(context, state) : RunAreaList(context, state);
  }
}

}  // namespace quibe
