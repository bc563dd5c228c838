// The threads of a list of many areas: the areas waiting to be taken hold no descriptor, and
// no signal is delivered to a thread but the caller's.
#include <dirent.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal/library/area_lists.h"
#include "tests/host/process_state.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/listed_board.h"

namespace quibe::terminal {
namespace {

using quibe::testing::EverySignalBlocked;
using quibe::testing::TempDir;

// The descriptors the process has open now.
int OpenDescriptors() {
  DIR* open = opendir("/proc/self/fd");
  if (open == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(open)) count += entry->d_name[0] != '.';
  closedir(open);
  return count - 1;  // its own
}

// Hundreds of areas may wait to be taken while the first is read: none holds its listing
// open, so a scan never has more open than the sixteen listings kept and what the threads read.
TEST(AreaLists, TheAreasWaitingToBeTakenHoldNoDescriptor) {
  const TempDir root;
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < 600; ++i) board.push_back(PlainArea(i, 2, {1}));
  const std::vector<ListedArea> areas = WriteBoard(root.path, board);
  constexpr unsigned Threads = 8;
  const int before = OpenDescriptors();
  int most = before;
  ListRows rows;
  ListAreas(
      areas, FileFacts::WithNames, CutOff, rows,
      [&](std::size_t index, const AreaListed&) {
        most = std::max(most, OpenDescriptors());
        // At the first area the threads are let read as far ahead as they will go.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (index == 0 && std::chrono::steady_clock::now() < until) {
          most = std::max(most, OpenDescriptors());
        }
      },
      Threads);
  EXPECT_EQ(rows.size(), 600u * 2);
  // The listings kept, and a directory, a listing and a record a thread.
  EXPECT_LE(most - before, static_cast<int>(MostKeptListings + 3 * Threads));
  EXPECT_EQ(OpenDescriptors() - before, static_cast<int>(MostKeptListings));
}

// A signal sent to the process while its areas are read lands on the caller's thread, the
// only one that does not block it: the handler sees which thread it runs on.
std::atomic<int> onCaller{0};
std::atomic<int> elsewhere{0};
std::thread::id callerThread;
void Heard(int) {
  if (std::this_thread::get_id() == callerThread) {
    ++onCaller;
  } else {
    ++elsewhere;
  }
}

TEST(AreaLists, TheThreadsBlockEverySignalAndTheCallersMaskStays) {
  const TempDir root;
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < 200; ++i) board.push_back(PlainArea(i, 20, {5}));
  const std::vector<ListedArea> areas = WriteBoard(root.path, board);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  callerThread = std::this_thread::get_id();
  struct sigaction heard = {};
  heard.sa_handler = Heard;
  heard.sa_flags = SA_RESTART;
  sigemptyset(&heard.sa_mask);
  struct sigaction previous = {};
  ASSERT_EQ(sigaction(SIGUSR1, &heard, &previous), 0);
  onCaller = 0;
  elsewhere = 0;
  // A second thread sends the process signals for as long as the list is read; they are
  // sent to the process, so the kernel hands each to any thread that does not block it.
  std::atomic<bool> done{false};
  std::atomic<int> sent{0};
  sigset_t every;
  sigfillset(&every);
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, &every, &mine);
  std::thread sender([&] {
    while (!done) {
      kill(getpid(), SIGUSR1);
      ++sent;
      std::this_thread::yield();
    }
  });
  pthread_sigmask(SIG_SETMASK, &mine, nullptr);
  std::size_t taken = 0;
  bool workersBlocked = true;
  ListRows rows;
  for (int round = 0; round < 5; ++round) {
    rows = ListRows();
    ListAreas(
        areas, FileFacts::WithNames, CutOff, rows,
        [&](std::size_t, const AreaListed&) {
          EXPECT_EQ(std::this_thread::get_id(), callerThread);
          ++taken;
        },
        4);
  }
  done = true;
  sender.join();
  // Once more with a look at each thread's own mask, through the pool itself.
  ReadAreasInOrder(
      64, 4,
      [&](std::size_t, std::size_t) {
        if (std::this_thread::get_id() != callerThread && !EverySignalBlocked()) {
          workersBlocked = false;
        }
      },
      [](std::size_t, std::size_t) {});
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(taken, 5u * 200);
  EXPECT_EQ(rows.size(), 200u * 20);
  EXPECT_GT(sent.load(), 0);
  EXPECT_EQ(elsewhere.load(), 0);
  EXPECT_TRUE(workersBlocked);
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (int number = 1; number <= SIGRTMAX; ++number) {
    EXPECT_EQ(sigismember(&after, number), sigismember(&before, number)) << number;
  }
}

}  // namespace
}  // namespace quibe::terminal
