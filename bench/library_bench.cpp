// The file library: an area of 10,000 files to its first page and from page to page, and a
// keyword search over 1,000 areas of 100 files each, against reading the same listings in
// 64 KiB blocks as cat does.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/area_search.h"
#include "terminal/library/file_match.h"
#include "terminal/library/list_rows.h"
#include "terminal/screens/file_rows.h"

namespace quibe::bench {

namespace {

namespace fs = std::filesystem;
using namespace quibe::terminal;

// A listing line as boards write them: a name, a description of about 45 characters, and a
// continuation line for every fifth file.
std::string ListingOf(int files, int seed) {
  std::string listing = "--- Area " + std::to_string(seed) + " ---\r\n";
  for (int i = 0; i < files; ++i) {
    const std::string name = "F" + std::to_string(seed) + "_" + std::to_string(i) + ".ZIP";
    listing += name + std::string(14 - std::min<std::size_t>(13, name.size()), ' ') +
               "Shareware utility number " + std::to_string(i) + ", tested and working\r\n";
    if (i % 5 == 0)
      listing += "              | uploaded by the sysop, volume " + std::to_string(i) + "\r\n";
  }
  return listing;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// An area directory with its files (a few bytes each) and FILES.BBS.
void WriteArea(const std::string& directory, int files, int seed) {
  fs::create_directories(directory);
  for (int i = 0; i < files; ++i) {
    WriteFile(directory + "/F" + std::to_string(seed) + "_" + std::to_string(i) + ".ZIP", "PK");
  }
  WriteFile(directory + "/FILES.BBS", ListingOf(files, seed));
}

// The areas, written once a run under the temporary directory and removed at its end.
struct Library {
  Library() {
    root =
        (fs::temp_directory_path() / ("quibe-bench-library-" + std::to_string(getpid()))).string();
    WriteArea(root + "/big", 10000, 0);
    for (int a = 1; a <= 1000; ++a) WriteArea(root + "/area" + std::to_string(a), 100, a);
  }
  ~Library() {
    std::error_code code;
    fs::remove_all(root, code);
  }
  std::string Area(int a) const { return root + "/area" + std::to_string(a); }
  std::string root;
};

const Library& TheLibrary() {
  static const Library library;
  return library;
}

std::size_t ReadRaw(const std::string& path) {
  std::vector<char> block(65536);
  std::size_t bytes = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) bytes += got;
  std::fclose(file);
  return bytes;
}

// An area's rows as a list of it holds them.
ListRows ListOf(const std::string& directory, int area) {
  ListRows rows;
  std::string error;
  AddAreaRows(directory, directory + "/FILES.BBS", area, true, rows, error);
  return rows;
}

void ReadBigListingRaw(benchmark::State& state) {
  const std::string listing = TheLibrary().root + "/big/FILES.BBS";
  std::size_t bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = ReadRaw(listing));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(ReadBigListingRaw)->Unit(benchmark::kMillisecond);

// From the function's start to the first page's rows, as a list of one area in the listing's
// order gets them: the directory's names and the listing read, the page's rows and one more
// joined, 20 rows formatted (the rest is joined after the page is sent).
void FirstPageOfBigArea(benchmark::State& state) {
  const std::string directory = TheLibrary().root + "/big";
  for (auto _ : state) {
    AreaReader reader;
    std::string error;
    if (!reader.Open(directory, directory + "/FILES.BBS", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    ListRows rows;
    rows.reserve(reader.MostRows());
    rows.BeginArea(reader.Area(1, true));
    while (rows.size() < 21 && reader.Next(rows)) {
    }
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < 20 && i < rows.size(); ++i) {
      rows.KnowFacts(i);
      bytes += FileRowText({rows.Entry(i), 1}, false, i == 1, false).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FirstPageOfBigArea)->Unit(benchmark::kMillisecond);

// A page change: 20 rows formatted from the list in memory, the listing not read again
// (each file's size and date read as its row is first drawn; later rounds find them known).
void PageOfBigArea(benchmark::State& state) {
  const std::string directory = TheLibrary().root + "/big";
  ListRows items = ListOf(directory, 1);
  std::size_t top = 0;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::size_t i = top; i < top + 20 && i < items.size(); ++i) {
      items.KnowFacts(i);
      bytes += FileRowText({items.Entry(i), 1}, false, i == top, false).size();
    }
    top = top + 20 < items.size() ? top + 20 : 0;
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(PageOfBigArea)->Unit(benchmark::kMicrosecond);

void ReadThousandListingsRaw(benchmark::State& state) {
  const Library& library = TheLibrary();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int a = 1; a <= 1000; ++a) bytes += ReadRaw(library.Area(a) + "/FILES.BBS");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(ReadThousandListingsRaw)->Unit(benchmark::kMillisecond);

// A keyword search as function 35 runs it over "*": every area's directory and listing read,
// its lines matched as they lie, and only the files found joined.
void KeywordSearchThousandAreas(benchmark::State& state) {
  const Library& library = TheLibrary();
  std::size_t matches = 0;
  const AreaReader::Finds finds = [](std::string_view name,
                                     const std::vector<std::string_view>& description) {
    return SearchFinds(name, description, "volume 55", false);
  };
  for (auto _ : state) {
    matches = 0;
    for (int a = 1; a <= 1000; ++a) {
      AreaReader reader;
      std::string error;
      if (!reader.Open(library.Area(a), library.Area(a) + "/FILES.BBS", error)) continue;
      for (AreaEntry entry; reader.NextFound(entry, finds);) ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(KeywordSearchThousandAreas)->Unit(benchmark::kMillisecond);

// The same search as function 35 runs it now: the areas read on the given number of threads
// (SearchAreas), the rows taken in the areas' order.
void KeywordSearchThousandAreasOnThreads(benchmark::State& state) {
  const Library& library = TheLibrary();
  std::vector<SearchedArea> areas;
  for (int a = 1; a <= 1000; ++a)
    areas.push_back({library.Area(a), library.Area(a) + "/FILES.BBS"});
  const AreaReader::Finds finds = [](std::string_view name,
                                     const std::vector<std::string_view>& description) {
    return SearchFinds(name, description, "volume 55", false);
  };
  std::size_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    SearchAreas(
        areas, finds, [&matches](std::size_t, AreaFound& found) { matches += found.rows.size(); },
        static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(KeywordSearchThousandAreasOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

}  // namespace quibe::bench
