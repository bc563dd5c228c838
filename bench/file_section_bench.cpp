// The file section's own work: the new-files scan over 1,000 areas of 100 files (each
// file's date read), one area after the other and on threads, beside find -newer over the same
// folders; and the first page of a 10,000-file area sorted newest first (every file's date read),
// beside the listing's own order.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_lists.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/list_rows.h"
#include "terminal/screens/file_order.h"
#include "terminal/screens/file_rows.h"

namespace quibe::bench {

namespace {

namespace fs = std::filesystem;
using namespace quibe::terminal;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// An area of files a few bytes each, every tenth one dated within the last week and the
// others a year ago, with its FILES.BBS.
void WriteArea(const std::string& directory, int files, int seed, std::int64_t now) {
  fs::create_directories(directory);
  std::string listing;
  for (int i = 0; i < files; ++i) {
    const std::string name = "F" + std::to_string(seed) + "_" + std::to_string(i) + ".ZIP";
    const std::string path = directory + "/" + name;
    WriteFile(path, "PK");
    const std::int64_t date = i % 10 == 0 ? now - 86400 * (i % 7) : now - 86400 * 365 - i;
    const struct timespec dates[2] = {{static_cast<time_t>(date), 0},
                                      {static_cast<time_t>(date), 0}};
    utimensat(AT_FDCWD, path.c_str(), dates, 0);
    listing += name + "  Shareware utility number " + std::to_string(i) + "\r\n";
  }
  WriteFile(directory + "/FILES.BBS", listing);
}

struct Section {
  Section() {
    root =
        (fs::temp_directory_path() / ("quibe-bench-section-" + std::to_string(getpid()))).string();
    now = static_cast<std::int64_t>(std::time(nullptr));
    WriteArea(root + "/big", 10000, 0, now);
    for (int a = 1; a <= 1000; ++a) WriteArea(root + "/area" + std::to_string(a), 100, a, now);
    // The caller's last call: two weeks ago, as find -newer reads it from a file's date.
    WriteFile(root + "/last-call", "");
    const time_t since = static_cast<time_t>(now - 86400 * 14);
    const struct timespec dates[2] = {{since, 0}, {since, 0}};
    utimensat(AT_FDCWD, (root + "/last-call").c_str(), dates, 0);
  }
  ~Section() {
    std::error_code code;
    fs::remove_all(root, code);
  }
  std::string Area(int a) const { return root + "/area" + std::to_string(a); }
  std::string root;
  std::int64_t now = 0;
};

const Section& TheSection() {
  static const Section section;
  return section;
}

// An area's rows as a list of it holds them.
ListRows Load(const std::string& directory, int area) {
  ListRows rows;
  std::string error;
  AddAreaRows(directory, directory + "/FILES.BBS", area, true, rows, error);
  return rows;
}

// As /NEW * runs it: every area read and joined, every file's date read, the new ones kept.
void NewFilesScanThousandAreas(benchmark::State& state) {
  const Section& section = TheSection();
  const std::int64_t since = section.now - 86400 * 14;
  std::size_t fresh = 0;
  for (auto _ : state) {
    fresh = 0;
    for (int a = 1; a <= 1000; ++a) {
      ListRows items = Load(section.Area(a), a);
      fresh += ArrangeRows(items, FileOrder::Listing, since).size();
    }
    benchmark::DoNotOptimize(fresh);
  }
  state.counters["new"] = static_cast<double>(fresh);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(NewFilesScanThousandAreas)->Unit(benchmark::kMillisecond);

// The same scan as /NEW * runs it now: the areas read on the given number of threads
// (ListAreas), each file's date read with its name, the areas with new files added to one
// list in the areas' order.
void NewFilesScanThousandAreasOnThreads(benchmark::State& state) {
  const Section& section = TheSection();
  const std::int64_t since = section.now - 86400 * 14;
  std::vector<ListedArea> areas;
  for (int a = 1; a <= 1000; ++a) {
    areas.push_back({a, true, section.Area(a), section.Area(a) + "/FILES.BBS"});
  }
  std::size_t fresh = 0;
  for (auto _ : state) {
    ListRows rows;
    ListAreas(
        areas, FileFacts::WithNames, since, rows, [](std::size_t, const AreaListed&) {},
        static_cast<unsigned>(state.range(0)));
    fresh = ArrangeRows(rows, FileOrder::Listing, since).size();
    benchmark::DoNotOptimize(fresh);
  }
  state.counters["new"] = static_cast<double>(fresh);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(NewFilesScanThousandAreasOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference: find over the same folders for the files newer than the last call.
void FindNewerThousandAreas(benchmark::State& state) {
  const Section& section = TheSection();
  const std::string command = "find '" + section.root + "' -path '*/area*' -type f -newer '" +
                              section.root + "/last-call' -name '*.ZIP' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(FindNewerThousandAreas)->Unit(benchmark::kMillisecond);

void FirstPage(benchmark::State& state, FileOrder order) {
  const std::string directory = TheSection().root + "/big";
  for (auto _ : state) {
    ListRows items = Load(directory, 1);
    const std::vector<std::size_t> rows = ArrangeRows(items, order);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < 20 && i < rows.size(); ++i) {
      items.KnowFacts(rows[i]);
      bytes += FileRowText({items.Entry(rows[i]), 1}, false, i == 0, false).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void FirstPageOfBigAreaAsListed(benchmark::State& state) { FirstPage(state, FileOrder::Listing); }
BENCHMARK(FirstPageOfBigAreaAsListed)->Unit(benchmark::kMillisecond);

void FirstPageOfBigAreaNewestFirst(benchmark::State& state) { FirstPage(state, FileOrder::Date); }
BENCHMARK(FirstPageOfBigAreaNewestFirst)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quibe::bench
