// A list of many areas, and the new-files scan over them, read on several threads: the same
// rows in the same order, the same notes of each area and the same listings kept open as
// when the areas were read one after the other, and the threads deaf to every signal.
#include "terminal/library/area_lists.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "terminal/library/area_reader.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// Files are new from here on.
constexpr std::int64_t CutOff = 1700000000;

struct DiskFile {
  std::string name;
  std::int64_t modified = CutOff - 86400 * 300;
};

// What an area of a board holds: its listing, the files on its disk, and whether its folder
// is a folder (none, or a plain file, cannot be read) and the area set up at all.
struct BoardArea {
  std::string listing;
  std::vector<DiskFile> disk;
  enum class Folder { There, Missing, PlainFile, NotSetUp } folder = Folder::There;
};

void SetDate(const std::string& path, std::int64_t modified) {
  const timespec times[2] = {{static_cast<time_t>(modified), 0},
                             {static_cast<time_t>(modified), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The board's areas written under root: area i (numbered i + 1) in root/a<i>, its listing
// FILES.BBS there.
std::vector<ListedArea> WriteBoard(const std::string& root, const std::vector<BoardArea>& board) {
  std::vector<ListedArea> areas;
  for (std::size_t i = 0; i < board.size(); ++i) {
    const std::string folder = root + "/a" + std::to_string(i);
    const BoardArea& area = board[i];
    areas.push_back({static_cast<int>(i) + 1, area.folder != BoardArea::Folder::NotSetUp, folder,
                     folder + "/FILES.BBS"});
    if (area.folder == BoardArea::Folder::PlainFile) WriteBytes(folder, "not a folder");
    if (area.folder != BoardArea::Folder::There) continue;
    std::filesystem::create_directory(folder);
    WriteBytes(folder + "/FILES.BBS", area.listing);
    for (const DiskFile& file : area.disk) {
      WriteBytes(folder + "/" + file.name, "PK");
      SetDate(folder + "/" + file.name, file.modified);
    }
  }
  return areas;
}

// What became of each area, as the log would say it.
std::string Said(std::size_t index, const AreaListed& listed, const ListedArea& area) {
  const std::string number = std::to_string(index);
  if (!area.setUp) return number + " not set up";
  if (!listed.read) return number + " cannot be read: " + listed.error;
  return number + " " + std::to_string(listed.files) + " files, " + std::to_string(listed.offline) +
         " offline" + (listed.shown ? ", shown" : "");
}

// The rows as the screens show them: area, name, file or offline, facts, description.
std::vector<std::string> Shapes(ListRows& rows) {
  std::vector<std::string> shapes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string text = std::to_string(rows.Area(i)) + (rows.Header(i) ? " header " : " ") +
                       std::string(rows.Text(i)) + " ";
    text += rows.Offline(i) ? "offline" : rows.Path(i);
    if (rows.FactsKnown(i)) {
      text += " " + std::to_string(rows.Size(i)) + "@" + std::to_string(rows.Modified(i));
    }
    for (const std::string& line : rows.Description(i)) text += "|" + line;
    shapes.push_back(text);
  }
  return shapes;
}

// The areas read one after the other into one list, as a list of many did before it had
// threads: each area's rows added as read, cut again when none is new, the first sixteen
// areas kept keeping their listings.
void OneAfterTheOther(const std::vector<ListedArea>& areas, FileFacts facts,
                      std::optional<std::int64_t> newSince, ListRows& rows,
                      std::vector<std::string>& said) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    AreaListed listed;
    if (areas[i].setUp) {
      const ListRows::Mark before = rows.Here();
      const bool readBack = kept < MostKeptListings;
      listed.read = AddAreaRows(areas[i].directory, areas[i].listing, areas[i].number, readBack,
                                rows, listed.error, facts);
      if (listed.read) {
        for (std::size_t r = before.rows; r < rows.size(); ++r) {
          if (rows.Header(r)) continue;
          ++listed.files;
          listed.offline += rows.Offline(r);
        }
        listed.shown = !newSince;
        for (std::size_t r = before.rows; !listed.shown && r < rows.size(); ++r) {
          listed.shown = IsNew(rows, r, *newSince);
        }
        if (!listed.shown) rows.CutTo(before);
        if (listed.shown && readBack) ++kept;
      }
    }
    said.push_back(Said(i, listed, areas[i]));
  }
}

// Every listing written over in place with other bytes as long: the rows that read their
// descriptions back from a listing kept open show none any more, those that copied keep them.
void RewriteListings(const std::vector<ListedArea>& areas) {
  for (const ListedArea& area : areas) {
    const int fd = open(area.listing.c_str(), O_WRONLY);
    if (fd < 0) continue;
    struct stat status = {};
    fstat(fd, &status);
    const std::string other(static_cast<std::size_t>(status.st_size), 'Z');
    EXPECT_EQ(pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    close(fd);
  }
}

// An area of files listed and on disk, named after the area, all old but those asked for.
BoardArea PlainArea(std::size_t area, int files, std::vector<int> fresh = {}) {
  BoardArea plain;
  for (int f = 0; f < files; ++f) {
    const std::string name = "F" + std::to_string(area) + "_" + std::to_string(f) + ".ZIP";
    plain.listing += name + "  Utility " + std::to_string(f) + "\r\n";
    DiskFile file{name};
    for (const int n : fresh) {
      if (n == f) file.modified = CutOff + 86400;
    }
    plain.disk.push_back(file);
  }
  return plain;
}

// Areas of every kind, by a seed: new files listed, unlisted, or dated the cut-off itself,
// files a second too old, offline files, headers, lines of several rows and of UTF-8,
// folders that are not there or are no folder, areas not set up.
std::vector<BoardArea> MixedBoard(std::size_t count, unsigned seed) {
  std::vector<BoardArea> board;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const unsigned kind = (seed >> 16) % 9;
    BoardArea area = PlainArea(i, 1 + static_cast<int>((seed >> 8) % 6));
    switch (kind) {
      case 0:  // a new file among old ones
        area.disk.front().modified = CutOff + 3600;
        break;
      case 1:  // dated the cut-off itself: new
        area.disk.back().modified = CutOff;
        break;
      case 2:  // a second before it, and an offline file: nothing new
        area.disk.back().modified = CutOff - 1;
        area.listing += "GONE" + std::to_string(i) + ".ZIP  Lost file\r\n";
        break;
      case 3:
        area.folder = BoardArea::Folder::Missing;
        break;
      case 4:  // a new file the listing lacks, after a header and converted lines
        area.listing = "-- New uploads --\r\n" + area.listing + "U.ZIP  Caf\xc3\xa9 \x01\r\n";
        area.disk.push_back({"unlisted" + std::to_string(i) + ".txt", CutOff + 7200});
        break;
      case 5:
        area.folder = BoardArea::Folder::NotSetUp;
        break;
      case 6:  // a new file of several lines, and an offline one
        area.listing +=
            "NEWEST.ZIP  First line\r\n   | second line\r\n   | third\r\n"
            "OFF" +
            std::to_string(i) + ".ZIP  Not on disk\r\n";
        area.disk.push_back({"NEWEST.ZIP", CutOff + 60});
        break;
      case 7:
        area.folder = BoardArea::Folder::PlainFile;
        break;
      default:  // old files alone, one the listing lacks
        area.disk.push_back({"old" + std::to_string(i) + ".txt"});
        break;
    }
    board.push_back(area);
  }
  return board;
}

TEST(AreaLists, RowsNotesAndListingsAreThoseOfTheAreasReadOneAfterTheOther) {
  const struct Case {
    const char* what;
    std::vector<BoardArea> board;
    bool newOnly;
    FileFacts facts;
    std::size_t leastShown;  // the case shows what it should
  } cases[] = {
      {"new files in the first area and the last of 1,000",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 1000; ++i)
           board.push_back(i == 0 || i == 999 ? PlainArea(i, 3, {1}) : PlainArea(i, 2));
         return board;
       }(),
       true, FileFacts::WithNames, 2},
      {"no file new in 300 areas",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 300; ++i) board.push_back(PlainArea(i, 3));
         return board;
       }(),
       true, FileFacts::WithNames, 0},
      {"new files in every one of 60 areas: past the sixteen kept",
       [] {
         std::vector<BoardArea> board;
         for (std::size_t i = 0; i < 60; ++i) board.push_back(PlainArea(i, 4, {0, 3}));
         return board;
       }(),
       true, FileFacts::WithNames, 60},
      {"every kind of area among 400, new files only", MixedBoard(400, 7), true,
       FileFacts::WithNames, 100},
      {"the same board listed whole", MixedBoard(400, 7), false, FileFacts::WhenShown, 200},
      {"the same board listed whole by date", MixedBoard(400, 7), false, FileFacts::WithNames, 200},
      {"another board, new files only", MixedBoard(250, 23), true, FileFacts::WithNames, 50},
      {"one area", {PlainArea(0, 5, {2})}, true, FileFacts::WithNames, 1},
      {"no area", {}, true, FileFacts::WithNames, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir root;
    const std::vector<ListedArea> areas = WriteBoard(root.path, c.board);
    const std::optional<std::int64_t> newSince =
        c.newOnly ? std::optional<std::int64_t>(CutOff) : std::nullopt;
    ListRows expectedRows;
    std::vector<std::string> expectedSaid;
    OneAfterTheOther(areas, c.facts, newSince, expectedRows, expectedSaid);
    std::size_t shown = 0;
    for (const std::string& said : expectedSaid) shown += said.ends_with(", shown");
    EXPECT_GE(shown, c.leastShown);
    const std::vector<std::string> expected = Shapes(expectedRows);

    std::vector<ListRows> lists(5);
    const unsigned threads[] = {1, 2, 3, 8, 64};
    for (std::size_t t = 0; t < lists.size(); ++t) {
      SCOPED_TRACE(threads[t]);
      std::vector<std::string> said;
      ListAreas(
          areas, c.facts, newSince, lists[t],
          [&](std::size_t index, const AreaListed& listed) {
            EXPECT_EQ(index, said.size());
            said.push_back(Said(index, listed, areas[index]));
          },
          threads[t]);
      EXPECT_EQ(said, expectedSaid);
      EXPECT_EQ(Shapes(lists[t]), expected);
    }
    // The same listings kept open: the same descriptions gone once they are written over.
    RewriteListings(areas);
    const std::vector<std::string> rewritten = Shapes(expectedRows);
    if (shown > MostKeptListings) {
      EXPECT_NE(rewritten, expected);
    }
    for (std::size_t t = 0; t < lists.size(); ++t) {
      SCOPED_TRACE(threads[t]);
      EXPECT_EQ(Shapes(lists[t]), rewritten);
    }
  }
}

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

// Whether every signal that a thread can block is blocked in the calling thread.
bool EverySignalBlocked() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (int number = 1; number < SIGRTMIN; ++number) {
    if (number == SIGKILL || number == SIGSTOP || number == 32 || number == 33) continue;
    if (sigismember(&mask, number) != 1) return false;
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    if (sigismember(&mask, number) != 1) return false;
  }
  return true;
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
