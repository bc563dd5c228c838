// A search over many areas read on several threads: the same rows in the same order as areas
// read one after the other, the areas taken in order on the caller's thread, the threads
// deaf to every signal, never far ahead of what is taken, and a fault of one area coming out
// where that area is taken.
#include "terminal/library/area_search.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "terminal/library/file_match.h"
#include "tests/host/process_state.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::EverySignalBlocked;
using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// What an area of a board holds: its listing's lines, the files on its disk, and whether
// its folder is there at all.
struct BoardArea {
  std::string listing;
  std::vector<std::string> disk;
  bool folder = true;
};

// The board's areas written under root: area i in root/a<i>, its listing FILES.BBS there.
std::vector<SearchedArea> WriteBoard(const std::string& root, const std::vector<BoardArea>& board) {
  std::vector<SearchedArea> areas;
  for (std::size_t i = 0; i < board.size(); ++i) {
    const std::string folder = root + "/a" + std::to_string(i);
    areas.push_back({folder, folder + "/FILES.BBS"});
    if (!board[i].folder) continue;
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/FILES.BBS", board[i].listing);
    for (const std::string& name : board[i].disk) WriteBytes(folder + "/" + name, "PK");
  }
  return areas;
}

// A row as a search list shows it: its area, its name, the file it is or offline, its lines.
std::string Shape(std::size_t area, const AreaEntry& entry) {
  std::string text = std::to_string(area) + " " + entry.text + " ";
  text += entry.Offline() ? "offline" : entry.Path().substr(entry.Path().rfind('/') + 1);
  for (const std::string_view line : entry.description) text += "|" + std::string(line);
  return text;
}

// The areas read one after the other, each by a reader of its own, as a search did before
// it had threads: the rows found, and an area's error where it comes.
std::vector<std::string> OneAfterTheOther(const std::vector<SearchedArea>& areas,
                                          const AreaReader::Finds& finds) {
  std::vector<std::string> shapes;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    AreaReader reader;
    std::string error;
    if (!reader.Open(areas[i].directory, areas[i].listing, error)) {
      shapes.push_back(std::to_string(i) + " cannot be read: " + error);
      continue;
    }
    for (AreaEntry entry; reader.NextFound(entry, finds);) shapes.push_back(Shape(i, entry));
  }
  return shapes;
}

std::vector<std::string> Searched(const std::vector<SearchedArea>& areas,
                                  const AreaReader::Finds& finds, unsigned threads) {
  std::vector<std::string> shapes;
  std::size_t expected = 0;
  SearchAreas(
      areas, finds,
      [&](std::size_t index, AreaFound& found) {
        EXPECT_EQ(index, expected++);
        if (!found.read) {
          shapes.push_back(std::to_string(index) + " cannot be read: " + found.error);
          return;
        }
        for (const AreaEntry& entry : found.rows) shapes.push_back(Shape(index, entry));
      },
      threads);
  EXPECT_EQ(expected, areas.size());
  return shapes;
}

// An area of files listed and on disk, named after the area; the word only where asked.
BoardArea PlainArea(std::size_t area, int files, bool withWord) {
  BoardArea plain;
  for (int f = 0; f < files; ++f) {
    const std::string name = "F" + std::to_string(area) + "_" + std::to_string(f) + ".ZIP";
    plain.listing += name + "  Utility " + std::to_string(f) +
                     (withWord && f == files / 2 ? ", the volume sought" : "") + "\r\n";
    plain.disk.push_back(name);
  }
  return plain;
}

// Areas of every kind, by a seed: unlisted files (some with the word in their name),
// offline files, folders that are not there, UTF-8 and control bytes in descriptions.
std::vector<BoardArea> MixedBoard(std::size_t count, unsigned seed) {
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const unsigned kind = (seed >> 16) % 6;
    BoardArea area = PlainArea(i, 1 + static_cast<int>((seed >> 8) % 7), kind == 0);
    if (kind == 1) area.disk.push_back("volume_" + std::to_string(i) + ".txt");  // unlisted
    if (kind == 2) area.listing += "GONE" + std::to_string(i) + ".ZIP  Lost volume\r\n";
    if (kind == 3) area.folder = false;
    if (kind == 4) area.listing += "-- Volume header --\r\nU.ZIP  Caf\xc3\xa9 volume \x01\r\n";
    if (kind == 5) area.disk.push_back("other" + std::to_string(i));  // unlisted, not found
    board.push_back(area);
  }
  return board;
}

AreaReader::Finds KeywordFinds(std::string word) {
  return [word](std::string_view name, const std::vector<std::string_view>& lines) {
    return SearchFinds(name, lines, word, false);
  };
}

TEST(AreaSearch, RowsAreThoseOfTheAreasReadOneAfterTheOther) {
  const struct Case {
    const char* what;
    std::vector<BoardArea> board;
    const char* word;
    std::size_t leastRows;  // the case finds something where it should
  } cases[] = {
      {"the word in the first area and the last of 1,000",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 1000; ++i)
           board.push_back(PlainArea(i, 2, i == 0 || i == 999));
         return board;
       }(),
       "VOLUME", 2},
      {"unlisted and offline files, missing folders and converted lines among 400 areas",
       MixedBoard(400, 7), "volume", 100},
      {"the same board by file name", MixedBoard(400, 7), "F1*_0.ZIP", 50},
      {"nothing found in 300 areas", MixedBoard(300, 11), "no such word", 0},
      {"one area only", {PlainArea(0, 5, true)}, "volume", 1},
      {"no area at all", {}, "volume", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir root;
    const std::vector<SearchedArea> areas = WriteBoard(root.path, c.board);
    const bool byName = std::string_view(c.word).find('*') != std::string_view::npos;
    const AreaReader::Finds finds =
        byName ? AreaReader::Finds(
                     [word = std::string(c.word)](std::string_view name,
                                                  const std::vector<std::string_view>& lines) {
                       return SearchFinds(name, lines, word, true);
                     })
               : KeywordFinds(c.word);
    const std::vector<std::string> expected = OneAfterTheOther(areas, finds);
    std::size_t rows = 0;
    for (const std::string& shape : expected)
      rows += shape.find(" cannot be read: ") == std::string::npos;
    EXPECT_GE(rows, c.leastRows);
    for (const unsigned threads : {1u, 2u, 3u, 8u, 64u}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(Searched(areas, finds, threads), expected);
    }
  }
}

TEST(AreaSearch, TheThreadsBlockEverySignalAndTheCallersMaskStays) {
  const TempDir root;
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < 64; ++i) board.push_back(PlainArea(i, 3, true));
  const std::vector<SearchedArea> areas = WriteBoard(root.path, board);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> onWorkers{0};
  std::atomic<int> hearing{0};
  const AreaReader::Finds finds = [&](std::string_view, const std::vector<std::string_view>&) {
    if (std::this_thread::get_id() != caller) {
      ++onWorkers;
      if (!EverySignalBlocked()) ++hearing;
    }
    return true;
  };
  std::size_t rows = 0;
  SearchAreas(
      areas, finds,
      [&](std::size_t, AreaFound& found) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        rows += found.rows.size();
      },
      4);
  EXPECT_EQ(rows, 64u * 3);
  EXPECT_GT(onWorkers.load(), 0);
  EXPECT_EQ(hearing.load(), 0);
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int number = 1; number <= SIGRTMAX; ++number) {
    EXPECT_EQ(sigismember(&after, number), sigismember(&before, number)) << number;
  }
}

TEST(AreaSearch, TheThreadsAreNeverFarAheadOfTheAreaTaken) {
  const TempDir root;
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < 500; ++i) board.push_back(PlainArea(i, 1, false));
  const std::vector<SearchedArea> areas = WriteBoard(root.path, board);
  constexpr unsigned Threads = 3;
  std::mutex mutex;
  std::condition_variable begun;
  std::size_t furthest = 0;  // the highest area a thread has begun
  const AreaReader::Finds finds = [&](std::string_view name, const std::vector<std::string_view>&) {
    const std::size_t area = std::stoul(std::string(name.substr(1)));
    {
      const std::lock_guard lock(mutex);
      furthest = std::max(furthest, area);
    }
    begun.notify_all();
    return false;
  };
  const std::size_t most = Threads * AreasAhead;  // the areas it may read past the one taken
  SearchAreas(
      areas, finds,
      [&](std::size_t index, AreaFound&) {
        std::unique_lock lock(mutex);
        // At the first area the threads are let run as far ahead as they will go: up to most,
        // and then (the fault looked for) on past it, which they do at once if they may.
        if (index == 0) {
          begun.wait(lock, [&] { return furthest >= most; });
          begun.wait_for(lock, std::chrono::milliseconds(100), [&] { return furthest > most; });
        }
        EXPECT_LE(furthest, index + most) << index;
      },
      Threads);
  EXPECT_EQ(furthest, 499u);
}

TEST(AreaSearch, AFaultOfOneAreaComesOutWhereItIsTaken) {
  const TempDir root;
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < 200; ++i) board.push_back(PlainArea(i, 2, false));
  const std::vector<SearchedArea> areas = WriteBoard(root.path, board);
  const AreaReader::Finds finds = [](std::string_view name, const std::vector<std::string_view>&) {
    if (name == "F57_1.ZIP") throw std::runtime_error("area 57");
    return false;
  };
  for (const unsigned threads : {1u, 4u}) {
    std::size_t taken = 0;
    try {
      SearchAreas(
          areas, finds, [&](std::size_t index, AreaFound&) { EXPECT_EQ(index, taken++); }, threads);
      ADD_FAILURE() << "no fault came out";
    } catch (const std::runtime_error& fault) {
      EXPECT_STREQ(fault.what(), "area 57");
    }
    EXPECT_EQ(taken, 57u) << threads;
  }
}

}  // namespace
}  // namespace quibe::terminal
