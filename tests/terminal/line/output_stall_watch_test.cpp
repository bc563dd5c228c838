// The watch over a program that writes to the caller's terminal itself, a real writer on a real
// pseudo-terminal and a clock the test moves: a caller who takes nothing while the program's
// writes wait counts as stalled at the limit; one who takes a little at a time, or a program
// that only waits with the line free, does not; nor does one whose terminal says that what it
// holds for him goes down (a serial line's count; a pseudo-terminal's says nothing).
#include "terminal/line/output_stall_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr auto Limit = 1000ms;
constexpr auto Step = 50ms;  // the clock moves on this much at each look

// What the process has written so far, as the test reads it for itself.
std::optional<std::uint64_t> Written(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    std::uint64_t value = 0;
    if (!(io >> value)) return std::nullopt;
    if (key == "wchar:") return value;
  }
  return std::nullopt;
}

bool TakesBytes(int fd) {
  struct pollfd ready = {fd, POLLOUT, 0};
  return poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

// A pseudo-terminal in raw mode and a child that writes to its program's side: on and on, or
// nothing at all (it waits to be ended).
struct WrittenLine {
  int caller = -1;   // the master: the caller's end
  int program = -1;  // the other side, the program's line
  pid_t writer = -1;

  explicit WrittenLine(bool writes) {
    EXPECT_EQ(openpty(&caller, &program, nullptr, nullptr, nullptr), 0);
    struct termios modes = {};
    tcgetattr(program, &modes);
    cfmakeraw(&modes);
    tcsetattr(program, TCSANOW, &modes);
    writer = fork();
    if (writer == 0) {
      const std::string block(1024, 'x');  // as sz writes: a subpacket at a time
      while (writes) {
        if (write(program, block.data(), block.size()) < 0) _exit(1);
      }
      pause();
      _exit(0);
    }
  }
  ~WrittenLine() {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(caller);
    close(program);
  }
  WrittenLine(const WrittenLine&) = delete;
  WrittenLine& operator=(const WrittenLine&) = delete;

  // The writer is held by a full line: the terminal takes nothing, and what it has written
  // stays the same. False when that never came.
  bool FillsTheLine() const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    std::optional<std::uint64_t> before;
    while (std::chrono::steady_clock::now() < end) {
      const std::optional<std::uint64_t> now = Written(writer);
      if (!TakesBytes(program) && now && now == before) return true;
      before = now;
      poll(nullptr, 0, 20);  // the writer is another process: its progress is looked at again
    }
    return false;
  }
  // The caller takes a block at a time until the writer goes on writing (one block may free
  // no room: the terminal hands bytes on in buffers of its own). False when it never did.
  bool TakeALittle() const {
    const std::optional<std::uint64_t> before = Written(writer);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      struct pollfd ready = {caller, POLLIN, 0};
      char block[1024];
      if (poll(&ready, 1, 1) == 1 && read(caller, block, sizeof block) <= 0) return false;
      if (Written(writer) != before) return true;
    }
    return false;
  }
};

struct TestClock {
  TimePoint now{};
  OutputStallWatch::Clock Reading() {
    return [this] {
      const TimePoint at = now;
      now += Step;
      return at;
    };
  }
};

// What the caller's terminal says it still holds for him: the real TIOCOUTQ (a
// pseudo-terminal's, which says nothing), or the count of a serial line whose modem takes a
// few bytes between two looks, or none.
enum class Queue { Terminal, Draining, Stuck };

OutputStallWatch::QueuedBytes Held(Queue queue) {
  if (queue == Queue::Terminal) return OutputStallWatch::TerminalQueue;
  auto held = std::make_shared<int>(4096);
  return [queue, held](int) { return queue == Queue::Draining ? (*held -= 3) : *held; };
}

TEST(OutputStallWatch, ACallerIsStalledOnlyWhenTheProgramsWritesWaitOnHimForTheLimit) {
  ASSERT_TRUE(OutputStallWatch::CanSeeWrites());
  const struct {
    const char* what;
    bool writes;
    bool callerReads;
    Queue queue;
    bool stalled;
  } cases[] = {
      {"the caller takes nothing", true, false, Queue::Terminal, true},
      {"the caller takes a little at each look", true, true, Queue::Terminal, false},
      {"the program writes nothing, the line is free", false, false, Queue::Terminal, false},
      {"a serial line's modem takes a few bytes at each look", true, false, Queue::Draining, false},
      {"a serial line's modem takes nothing", true, false, Queue::Stuck, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenLine line(c.writes);
    if (c.writes) {
      ASSERT_TRUE(line.FillsTheLine());
    }
    TestClock clock;
    OutputStallWatch watch(line.program, Limit, clock.Reading(), Held(c.queue));
    bool stalled = false;
    // Three times the limit, looked at as the host looks.
    for (int look = 0; look < 3 * (Limit / Step) && !stalled; ++look) {
      if (c.callerReads) {
        ASSERT_TRUE(line.TakeALittle());
      }
      stalled = watch.Stalled(line.writer);
    }
    EXPECT_EQ(stalled, c.stalled);
  }
}

// The stall is counted from the last progress, not from the start: a caller who took bytes a
// moment ago is not stalled at the limit counted from the watch's first look.
TEST(OutputStallWatch, TheLimitCountsFromTheLastProgress) {
  WrittenLine line(true);
  ASSERT_TRUE(line.FillsTheLine());
  TestClock clock;
  OutputStallWatch watch(line.program, Limit, clock.Reading());
  for (int look = 0; look < Limit / Step - 2; ++look) EXPECT_FALSE(watch.Stalled(line.writer));
  ASSERT_TRUE(line.TakeALittle());
  ASSERT_TRUE(line.FillsTheLine());
  for (int look = 0; look < Limit / Step - 2; ++look) EXPECT_FALSE(watch.Stalled(line.writer));
  bool stalled = false;
  for (int look = 0; look < 4 && !stalled; ++look) stalled = watch.Stalled(line.writer);
  EXPECT_TRUE(stalled);
}

}  // namespace

}  // namespace quibe::terminal
