#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "bench_board.h"
#include "catalogue/catalogue_list.h"
#include "support/memory_source.h"
#include "tests/host/scripted_host.h"
#include "ui/key_code.h"
#include "ui/ui_context.h"

namespace quibe::bench {

// A scripted host whose system directory holds a generated board.
struct BoardHost {
  explicit BoardHost(const BoardShape& shape);
  testing::ScriptedHost host;
  std::string modulePath;  // the module's first argument word, beside the board
};

// A board's two lists loaded as the main function loads them, with the interface's context.
struct LoadedLists {
  explicit LoadedLists(const BoardShape& shape);
  ~LoadedLists();
  LoadedLists(const LoadedLists&) = delete;
  LoadedLists& operator=(const LoadedLists&) = delete;

  BoardShape shape;
  BoardHost board;
  UiContext context{board.host};
  MemorySource memory;
  CatalogueList* groups = nullptr;
  CatalogueList* areas = nullptr;
};

// Scripts one key as the caller's terminal sends it: a cursor key as its scan code, any
// other as its character.
void Press(testing::ScriptedHost& host, KeyCode key);
void Press(testing::ScriptedHost& host, KeyCode key, int times);

// Runs the navigator over the area list until the script runs out (the caller hangs up).
void NavigateAreas(LoadedLists& lists, std::int16_t groupFilter);

// The bytes that key costs at the module's edge after the prefix keys, in a fresh run of the
// area list: the output of the run with the key less the output of the run without it.
std::size_t KeyCost(LoadedLists& lists, std::int16_t groupFilter,
                    std::initializer_list<KeyCode> prefix, KeyCode key);

// The list steps that one Right and one Left take between the first two pages of the filter,
// counted by walking the list as the navigator does.
std::int64_t PageTurnSteps(LoadedLists& lists, std::int16_t groupFilter);

// Runs the main function with the menu words (after the module path) until the script runs out.
void RunModule(BoardHost& board, std::initializer_list<const char*> words);

}  // namespace quibe::bench
