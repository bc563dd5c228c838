// Loading the board: both catalogue files into their lists, against reading the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "catalogue/area_loader.h"
#include "catalogue/group_loader.h"
#include "support/fixed_text.h"
#include "ui/screen_layout.h"

namespace quibe::bench {

namespace {

// Each count is about twice the one before, so that growth in time out of step with the list's
// length shows up between neighbouring results.
const std::vector<std::int64_t> AreaCounts = {1000, 2000, 4000, 8000, 16000, 32767};

// Only the area count comes from the benchmark's first argument; the groups and sparse areas stay
// those of MaximalBoard.
BoardShape ShapeOf(const benchmark::State& state) {
  BoardShape shape = MaximalBoard;
  shape.areas = static_cast<int>(state.range(0));
  return shape;
}

// The reference: both files read in 64 KiB blocks and thrown away, as cat does.
void ReadFilesRaw(benchmark::State& state) {
  BoardHost board(ShapeOf(state));
  std::vector<char> block(65536);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset in each round, so that after the loop bytes holds the size of one reading, which is
    // then multiplied by the iterations.
    bytes = 0;
    for (const char* name : {"FGROUPS.PB", "FILECFG.PRO"}) {
      std::FILE* file = std::fopen(board.host.PathOf(name).c_str(), "rb");
      if (file == nullptr) {
        // SkipWithError does not leave the loop by itself, so the return has to follow it.
        state.SkipWithError("the board cannot be read");
        return;
      }
      for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
        bytes += got;
      }
      std::fclose(file);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(ReadFilesRaw)->ArgName("areas")->Arg(32767)->Unit(benchmark::kMillisecond);

void LoadGroupList(benchmark::State& state) {
  BoardHost board(MaximalBoard);
  CatalogueContext context(board.host);
  CopyText(context.systemPath, board.host.SystemDirectory());
  MemorySource memory;
  for (auto _ : state) {
    // Each round loads into a new, empty list, while the context and the memory source are shared
    // by all rounds. Creating the list is part of the measured time.
    CatalogueList* list = ListCreate<CatalogueEntry>(memory);
    LoadGroups(context, list);
    // The list is freed off the clock, but still within the round, so that the lists of earlier
    // rounds do not pile up in memory.
    state.PauseTiming();
    ListDestroy(list);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * MaximalBoard.groups);
}
BENCHMARK(LoadGroupList)->Unit(benchmark::kMicrosecond);

void LoadAreaList(benchmark::State& state) {
  const BoardShape shape = ShapeOf(state);
  BoardHost board(shape);
  CatalogueContext context(board.host);
  CopyText(context.systemPath, board.host.SystemDirectory());
  MemorySource memory;
  for (auto _ : state) {
    CatalogueList* list = ListCreate<CatalogueEntry>(memory);
    LoadAreas(context, list);
    state.PauseTiming();
    ListDestroy(list);
    state.ResumeTiming();
  }
  // Counts areas rather than loads, so that the rates for boards of different sizes can be
  // compared directly.
  state.SetItemsProcessed(state.iterations() * shape.areas);
}
BENCHMARK(LoadAreaList)->ArgName("areas")->ArgsProduct({AreaCounts})->Unit(benchmark::kMillisecond);

// The main function from its start to the first wait for a key, and its end sequence: both
// lists loaded and freed, the first screen written.
void StartUp(benchmark::State& state, std::initializer_list<const char*> words, const char* keys) {
  BoardHost board(ShapeOf(state));
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing here, before the run and not after it, leaves the last round's output in place for
    // the byte counter below.
    board.host.output.clear();
    // The keys are scripted anew for each round, as a run goes on until the script is used up.
    // With no keys, it ends at the first wait.
    board.host.Type(keys);
    state.ResumeTiming();
    RunModule(board, words);
  }
  // Less the end sequence's screen reset, which follows the hang-up.
  state.counters["first_screen_bytes"] =
      static_cast<double>(board.host.output.size() - std::strlen(ScreenReset));
}

void StartUpGroupList(benchmark::State& state) { StartUp(state, {}, ""); }
void StartUpAreaList(benchmark::State& state) { StartUp(state, {"-a"}, ""); }
// This starts without words, just as StartUpGroupList does, and then presses one key. Its time and
// its first_screen_bytes therefore cover what is written before the key as well as what the key
// brings up.
void StartUpAllAreas(benchmark::State& state) { StartUp(state, {}, "I"); }
BENCHMARK(StartUpGroupList)
    ->ArgName("areas")
    ->ArgsProduct({AreaCounts})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpAreaList)->ArgName("areas")->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpAllAreas)->ArgName("areas")->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quibe::bench
