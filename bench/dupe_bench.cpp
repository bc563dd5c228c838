// Duplicate uploads on a board of 100,000 files (1,000 areas of 100, 1 to 4 KiB each): the
// index of their SHA-256 built once, then what each upload costs: the content look-up in
// the index (a new file, and one the board has, hashed again), and the name looked for in
// every area.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/dupe_index.h"

namespace quibe::bench {

namespace {

namespace fs = std::filesystem;
using namespace quibe::terminal;

constexpr int Areas = 1000;
constexpr int FilesPerArea = 100;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Each file's own bytes, 1 to 4 KiB.
std::string BytesOf(int area, int file) {
  const std::string seed = std::to_string(area) + "/" + std::to_string(file) + ";";
  std::string bytes;
  const std::size_t size = 1024 + static_cast<std::size_t>((area * 131 + file * 17) % 3072);
  while (bytes.size() < size) bytes += seed;
  bytes.resize(size);
  return bytes;
}

struct Board {
  Board() {
    root = (fs::temp_directory_path() / ("quibe-bench-dupes-" + std::to_string(getpid()))).string();
    for (int a = 1; a <= Areas; ++a) {
      const std::string area = Area(a);
      fs::create_directories(area);
      std::string listing;
      for (int f = 0; f < FilesPerArea; ++f) {
        const std::string name = "F" + std::to_string(a) + "_" + std::to_string(f) + ".ZIP";
        WriteFile(area + "/" + name, BytesOf(a, f));
        listing += name + "  A file of the board\r\n";
      }
      WriteFile(area + "/FILES.BBS", listing);
      directories.push_back(area);
    }
    index = BuildDupeIndex(directories);
  }
  ~Board() {
    std::error_code code;
    fs::remove_all(root, code);
  }
  std::string Area(int a) const { return root + "/area" + std::to_string(a); }
  std::string root;
  std::vector<std::string> directories;
  std::string index;
};

const Board& TheBoard() {
  static const Board board;
  return board;
}

// The first use: every file of the board read and hashed (what a check without the index
// would cost on each upload).
void DupeIndexBuild(benchmark::State& state) {
  const Board& board = TheBoard();
  for (auto _ : state) benchmark::DoNotOptimize(BuildDupeIndex(board.directories));
  state.SetItemsProcessed(state.iterations() * Areas * FilesPerArea);
}
BENCHMARK(DupeIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// An upload the board does not have: the index's 100,000 lines looked through.
void DupeCheckNewFile(benchmark::State& state) {
  const Board& board = TheBoard();
  const std::string sha(64, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(FindDuplicate(board.index, 2048, sha));
}
BENCHMARK(DupeCheckNewFile)->Unit(benchmark::kMillisecond);

// The same with the index read from its file first, as each upload reads it.
void DupeCheckNewFileWithRead(benchmark::State& state) {
  const Board& board = TheBoard();
  const std::string path = board.root + "/QUIBE.DUP";
  WriteFile(path, board.index);
  const std::string sha(64, 'a');
  for (auto _ : state) {
    std::string bytes(board.index.size(), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) std::abort();
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    benchmark::DoNotOptimize(FindDuplicate(bytes, 2048, sha));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * board.index.size()));
}
BENCHMARK(DupeCheckNewFileWithRead)->Unit(benchmark::kMillisecond);

// An upload the board has: found, and the file found hashed again.
void DupeCheckKnownFile(benchmark::State& state) {
  const Board& board = TheBoard();
  const std::string line = board.index.substr(board.index.rfind('\n', board.index.size() - 2) + 1);
  const std::size_t tab = line.find('\t');
  const std::uint64_t size = std::stoull(line.substr(0, tab));
  const std::string sha = line.substr(tab + 1, 64);
  for (auto _ : state) {
    if (!FindDuplicate(board.index, size, sha)) state.SkipWithError("not found");
  }
}
BENCHMARK(DupeCheckKnownFile)->Unit(benchmark::kMillisecond);

// The name in every area, on disk and in each listing, in any case.
void DupeCheckNameThousandAreas(benchmark::State& state) {
  const Board& board = TheBoard();
  for (auto _ : state) {
    bool found = false;
    for (const std::string& area : board.directories) {
      found = found || AreaHasName(UploadTarget{area, area + "/FILES.BBS"}, "NEWGAME.ZIP");
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(DupeCheckNameThousandAreas)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quibe::bench
