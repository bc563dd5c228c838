// Keys of the area list through the scripted host: the module's time per key and the bytes
// each key costs at the module's edge, on a list of the same 45 rows as the ncurses peer's.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "bench_fixture.h"
#include "catalogue/group_filter.h"

namespace quibe::bench {

namespace {

constexpr BoardShape FortyFiveRows{45, 1, 0};
constexpr int TimedKeys = 1000;

// cycle is pressed over and over in the timed runs; the counter "bytes" is the exact cost
// of key after prefix in a fresh run, "bytes_per_key" the average over the timed keys.
void KeyBench(benchmark::State& state, std::initializer_list<KeyCode> prefix, KeyCode key,
              std::vector<KeyCode> cycle) {
  LoadedLists lists(FortyFiveRows);
  testing::ScriptedHost& host = lists.board.host;
  const std::size_t exact = KeyCost(lists, AllAreas, prefix, key);
  NavigateAreas(lists, AllAreas);  // the run without keys: its first screen
  const std::size_t firstScreen = host.output.size();
  std::size_t timedBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host.output.clear();
    for (int i = 0; i < TimedKeys; ++i)
      Press(host, cycle[static_cast<std::size_t>(i) % cycle.size()]);
    state.ResumeTiming();
    NavigateAreas(lists, AllAreas);
    timedBytes = host.output.size() - firstScreen;
  }
  state.counters["per_key"] = benchmark::Counter(
      TimedKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes"] = static_cast<double>(exact);
  state.counters["bytes_per_key"] = static_cast<double>(timedBytes) / TimedKeys;
  state.counters["first_screen_bytes"] = static_cast<double>(firstScreen);
}

void PressDown(benchmark::State& state) { KeyBench(state, {KeyDown, KeyDown}, KeyDown, {KeyDown}); }
void PressDownAtPageEdge(benchmark::State& state) {
  KeyBench(
      state,
      {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown,
       KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown},
      KeyDown, {KeyDown});
}
void PressUpAtPageEdge(benchmark::State& state) { KeyBench(state, {}, KeyUp, {KeyUp}); }
void PressRight(benchmark::State& state) { KeyBench(state, {}, KeyRight, {KeyRight, KeyLeft}); }
void PressSpace(benchmark::State& state) {
  KeyBench(state, {KeyDown, KeyDown}, KeySpace, {KeySpace});
}
void PressRedraw(benchmark::State& state) { KeyBench(state, {}, 'R', {'R'}); }

BENCHMARK(PressDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(PressDownAtPageEdge)->Unit(benchmark::kMicrosecond);
BENCHMARK(PressUpAtPageEdge)->Unit(benchmark::kMicrosecond);
BENCHMARK(PressRight)->Unit(benchmark::kMicrosecond);
BENCHMARK(PressSpace)->Unit(benchmark::kMicrosecond);
BENCHMARK(PressRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace quibe::bench
