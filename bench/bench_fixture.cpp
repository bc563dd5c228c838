#include "bench_fixture.h"

#include <stdexcept>
#include <vector>

#include "catalogue/area_loader.h"
#include "catalogue/group_filter.h"
#include "catalogue/group_loader.h"
#include "catalogue/row_text.h"
#include "driver/module_main.h"
#include "host/caller_gone.h"
#include "support/fixed_text.h"
#include "ui/list_navigator.h"
#include "ui/screen_layout.h"

namespace quibe::bench {

namespace {

// Clears every tag the last run set, so that each run starts from the same rows.
void ClearTags(UiContext& context, CatalogueList* list) {
  for (CatalogueEntry* entry = ListFirst(list); entry != nullptr; entry = ListNext(entry)) {
    if ((entry->flags & Tagged) == 0) continue;
    entry->flags &= static_cast<std::uint16_t>(~Tagged);
    entry->text[RowNameColorIndex] = static_cast<char>(context.colors.NameText & 0xFF);
  }
  context.taggedCount = 0;
}

// The step functions carry no context, so the count lives here; the benchmarks run on one
// thread.
thread_local std::int64_t stepsTaken = 0;

CatalogueEntry* CountedForward(CatalogueEntry* entry) {
  ++stepsTaken;
  return ListNext(entry);
}

CatalogueEntry* CountedBackward(CatalogueEntry* entry) {
  ++stepsTaken;
  return ListPrev(entry);
}

// DrawPage's walk: up to 20 passing entries from start, no step past the last of them.
CatalogueEntry* WalkPage(CatalogueEntry* start, std::int16_t filter) {
  CatalogueEntry* last = start;
  int rows = 0;
  for (CatalogueEntry* entry = start; entry != nullptr;) {
    last = entry;
    if (++rows == PageRows) break;
    entry = NextMatch(entry, filter, CountedForward);
  }
  return last;
}

}  // namespace

std::int64_t PageTurnSteps(LoadedLists& lists, std::int16_t groupFilter) {
  CatalogueEntry* top = ThisOrNextMatch(ListFirst(lists.areas), groupFilter, Forward);
  CatalogueEntry* bottom = WalkPage(top, groupFilter);
  stepsTaken = 0;
  // Right: the entry after the page, and the new page from it.
  CatalogueEntry* next = NextMatch(bottom, groupFilter, CountedForward);
  if (next == nullptr) return 0;
  WalkPage(next, groupFilter);
  // Left: twenty passing entries back, and the page from there.
  CatalogueEntry* start = NextMatch(next, groupFilter, CountedBackward);
  for (int step = 1; step < PageRows && start != nullptr; ++step) {
    CatalogueEntry* before = NextMatch(start, groupFilter, CountedBackward);
    if (before == nullptr) break;
    start = before;
  }
  WalkPage(start, groupFilter);
  return stepsTaken;
}

BoardHost::BoardHost(const BoardShape& shape) : modulePath(host.dir.path + "\\QUIBE.PEX") {
  std::string error;
  if (!WriteBoard(shape, host.dir.path, error)) throw std::runtime_error(error);
}

LoadedLists::LoadedLists(const BoardShape& boardShape) : shape(boardShape), board(boardShape) {
  CopyText(context.systemPath, board.host.SystemDirectory());
  groups = ListCreate<CatalogueEntry>(memory);
  areas = ListCreate<CatalogueEntry>(memory);
  if (LoadGroups(context, groups) == -1 || LoadAreas(context, areas) == -1) {
    throw std::runtime_error("the generated board cannot be loaded");
  }
}

LoadedLists::~LoadedLists() {
  ListDestroy(groups);
  ListDestroy(areas);
}

void Press(testing::ScriptedHost& host, KeyCode key) {
  if ((key & 0xFF) == 0) {
    host.Extended(static_cast<std::uint8_t>(key >> 8));
  } else {
    host.Type(std::string(1, static_cast<char>(key & 0xFF)));
  }
}

void Press(testing::ScriptedHost& host, KeyCode key, int times) {
  for (int i = 0; i < times; ++i) Press(host, key);
}

void NavigateAreas(LoadedLists& lists, std::int16_t groupFilter) {
  CatalogueEntry* chosen = nullptr;
  try {
    ListNavigator(lists.context, lists.areas, chosen, "HhSsEeTtGg", groupFilter, AreaList, true);
  } catch (const CallerGone&) {
    // The script has run out: the end of the measured keys.
  }
}

std::size_t KeyCost(LoadedLists& lists, std::int16_t groupFilter,
                    std::initializer_list<KeyCode> prefix, KeyCode key) {
  testing::ScriptedHost& host = lists.board.host;
  std::size_t sizes[2];
  for (int withKey = 0; withKey < 2; ++withKey) {
    ClearTags(lists.context, lists.areas);
    host.output.clear();
    for (KeyCode k : prefix) Press(host, k);
    if (withKey == 1) Press(host, key);
    NavigateAreas(lists, groupFilter);
    sizes[withKey] = host.output.size();
  }
  ClearTags(lists.context, lists.areas);
  host.output.clear();
  return sizes[1] - sizes[0];
}

void RunModule(BoardHost& board, std::initializer_list<const char*> words) {
  std::vector<const char*> argv{board.modulePath.c_str()};
  argv.insert(argv.end(), words.begin(), words.end());
  ModuleContext context(board.host);
  try {
    ModuleMain(context, static_cast<int>(argv.size()), argv.data());
  } catch (const CallerGone&) {
    // The script has run out at the first wait for a key: the first screen is written.
  }
}

}  // namespace quibe::bench
