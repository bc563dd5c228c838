// The relay between the caller and a program's line, on a clock the test moves: a caller who
// takes nothing of what waits for him for the stall limit counts as gone; one who takes a little
// at a time, or who is only sent nothing, does not. A caller on a terminal is given a block
// of the program's in one write, not a small piece at each look at the clock.
#include "terminal/line/line_relay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr auto Limit = 200ms;

// A caller's socket and a program's socket pair, made before the relay between them.
struct Sockets {
  int caller[2] = {-1, -1};   // the host holds [0], the caller [1]
  int program[2] = {-1, -1};  // the relay holds [0], the program [1]
  Sockets() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, caller), 0);
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, program), 0);
    for (int fd : {caller[1], program[0], program[1]}) fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  ~Sockets() {
    for (int fd : {caller[0], caller[1], program[0], program[1]}) close(fd);
  }
  Sockets(const Sockets&) = delete;
  Sockets& operator=(const Sockets&) = delete;
};

// The relay on a clock of the test's: each reading of it moves it on by step.
struct RelayedLine : Sockets {
  TimePoint now{};
  std::chrono::milliseconds step{0};
  LineRelay relay{caller[0], caller[0], program[0], nullptr, Limit, [this] {
                    const TimePoint at = now;
                    now += step;
                    return at;
                  }};

  // The program writes until nothing more fits anywhere: its line, the relay's backlog and
  // the caller's socket are all full. False when that never came.
  bool Flood() {
    const std::string block(65536, 'x');
    for (int round = 0; round < 1000; ++round) {
      const bool taken = write(program[1], block.data(), block.size()) > 0;
      if (!relay.Pump(1ms)) return false;  // the relay moves all it can before it returns
      if (!taken && write(program[1], block.data(), block.size()) < 0) return true;
    }
    return false;
  }
  // The caller takes all that has reached him so far.
  void CallerCatchesUp() const {
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(caller[1], buffer, sizeof buffer)) > 0) {
    }
  }
};

TEST(LineRelay, ACallerWhoTakesNothingForTheStallLimitIsGone) {
  RelayedLine line;
  ASSERT_TRUE(line.Flood());
  line.now += Limit - 1ms;
  EXPECT_TRUE(line.relay.Pump(1ms)) << "gone before the limit";
  line.now += 1ms;
  EXPECT_FALSE(line.relay.Pump(1ms));
  EXPECT_TRUE(line.relay.CallerGone());
  EXPECT_TRUE(line.relay.CallerStalled());
}

TEST(LineRelay, ACallerWhoTakesALittleAtATimeStays) {
  RelayedLine line;
  ASSERT_TRUE(line.Flood());
  // Far more than the limit in all, never the limit without progress, the program writing on.
  const std::string block(65536, 'y');
  for (int round = 0; round < 20; ++round) {
    line.now += Limit - 1ms;
    line.CallerCatchesUp();
    ASSERT_TRUE(line.relay.Pump(1ms)) << "round " << round;
    static_cast<void>(write(line.program[1], block.data(), block.size()));
  }
  EXPECT_FALSE(line.relay.CallerStalled());
}

TEST(LineRelay, NothingToSendIsNoStallHoweverLong) {
  RelayedLine line;
  ASSERT_EQ(write(line.program[1], "hello", 5), 5);
  ASSERT_TRUE(line.relay.Pump(1ms));
  line.CallerCatchesUp();
  // Long quiet, then a little more: the wait is timed from when it is queued.
  line.now += Limit * 10;
  ASSERT_TRUE(line.relay.Pump(1ms));
  ASSERT_EQ(write(line.program[1], "again", 5), 5);
  EXPECT_TRUE(line.relay.Pump(1ms));
  EXPECT_FALSE(line.relay.CallerStalled());
}

TEST(LineRelay, TheDrainAfterTheProgramStopsAtTheStallLimit) {
  RelayedLine line;
  ASSERT_TRUE(line.Flood());
  line.step = 10ms;
  line.relay.Drain(Limit * 20);
  EXPECT_TRUE(line.relay.CallerStalled());
}

// The caller on a pseudo-terminal, the relay's clock moving on a millisecond at each reading:
// a block of the program's reaches him within a wait of a few readings.
TEST(LineRelay, AProgramsBlockReachesACallerOnATerminalAtOnce) {
  int terminal = -1;  // the caller's side
  int line = -1;      // the host's: the caller's line
  ASSERT_EQ(openpty(&terminal, &line, nullptr, nullptr, nullptr), 0);
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  Sockets program;
  TimePoint now{};
  LineRelay relay(line, line, program.program[0], nullptr, Limit, [&now] {
    const TimePoint at = now;
    now += 1ms;
    return at;
  });
  const std::string block(8192, 'x');
  ASSERT_EQ(write(program.program[1], block.data(), block.size()),
            static_cast<ssize_t>(block.size()));
  ASSERT_TRUE(relay.Pump(8ms));
  // The terminal hands on what was written a moment later.
  std::string shown;
  char buffer[65536];
  struct pollfd ready = {terminal, POLLIN, 0};
  while (shown.size() < block.size() && poll(&ready, 1, 2000) == 1) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(shown.size(), block.size());
  close(terminal);
  close(line);
}

}  // namespace

}  // namespace quibe::terminal
