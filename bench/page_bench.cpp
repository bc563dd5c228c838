// Page changes through the group filter: the whole list, and a group whose 40 areas are
// spread over all of it, so that the filter walks the list between two rows.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "catalogue/group_filter.h"
#include "ui/screen_layout.h"

namespace quibe::bench {

namespace {

const std::vector<std::int64_t> AreaCounts = {1000, 2000, 4000, 8000, 16000, 32767};
constexpr int PageKeys = 200;

std::int16_t FilterOf(const LoadedLists& lists, std::int64_t sparse) {
  return sparse != 0 ? static_cast<std::int16_t>(SparseGroup(lists.shape)) : AllAreas;
}

// Right and Left in turn through the navigator, so that every key changes the page even in
// a group of two pages. The run's first screen is timed too and is shared out over the keys.
void PageChange(benchmark::State& state) {
  BoardShape shape = MaximalBoard;
  shape.areas = static_cast<int>(state.range(0));
  LoadedLists lists(shape);
  const std::int16_t filter = FilterOf(lists, state.range(1));
  testing::ScriptedHost& host = lists.board.host;
  for (auto _ : state) {
    state.PauseTiming();
    host.output.clear();
    for (int i = 0; i < PageKeys / 2; ++i) {
      Press(host, KeyRight);
      Press(host, KeyLeft);
    }
    state.ResumeTiming();
    NavigateAreas(lists, filter);
  }
  state.counters["per_key"] = benchmark::Counter(
      PageKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_key"] = static_cast<double>(host.output.size()) / PageKeys;
  // The walk is what grows with the list: its steps a key, and the time each step takes.
  const double steps = static_cast<double>(PageTurnSteps(lists, filter)) / 2;
  state.counters["steps_per_key"] = steps;
  state.counters["per_step"] =
      benchmark::Counter(PageKeys * steps, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK(PageChange)
    ->ArgNames({"areas", "sparse"})
    ->ArgsProduct({AreaCounts, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// DrawPage alone from the sparse group's first area: the filter walk and the 20 rows.
void DrawSparsePage(benchmark::State& state) {
  LoadedLists lists(MaximalBoard);
  const std::int16_t filter = FilterOf(lists, 1);
  CatalogueEntry* start = ThisOrNextMatch(ListFirst(lists.areas), filter, Forward);
  int blankRows = 0;
  for (auto _ : state) {
    lists.board.host.output.clear();
    benchmark::DoNotOptimize(DrawPage(lists.context, start, blankRows, filter));
  }
}
BENCHMARK(DrawSparsePage)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quibe::bench
