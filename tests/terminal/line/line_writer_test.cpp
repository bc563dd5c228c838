// The caller's line is written as far as the kernel takes it at once, never blocking, and the
// line the process was given keeps its own flags; on TCP nothing waits for Nagle.
#include "terminal/line/line_writer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "terminal/line/terminal_output.h"

namespace quibe::terminal {

namespace {

// A connected pair of descriptors: the caller's end first, the host's second.
struct Line {
  int caller = -1;
  int host = -1;
  ~Line() {
    for (int fd : {caller, host}) {
      if (fd != -1) close(fd);
    }
  }
};

void OverTcp(Line& line) {
  const int listening = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  auto* any = reinterpret_cast<struct sockaddr*>(&address);
  ASSERT_EQ(bind(listening, any, sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  ASSERT_EQ(getsockname(listening, any, &size), 0);
  line.caller = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(line.caller, any, sizeof address), 0);
  line.host = accept(listening, nullptr, nullptr);
  close(listening);
  ASSERT_NE(line.host, -1);
}

int NoDelay(int fd) {
  int on = -1;
  socklen_t size = sizeof on;
  EXPECT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
  return on;
}

TEST(LineWriter, OnATcpLineTheOutputSetsNoDelayAndNothingElse) {
  Line line;
  ASSERT_NO_FATAL_FAILURE(OverTcp(line));
  ASSERT_EQ(NoDelay(line.host), 0);
  const int flags = fcntl(line.host, F_GETFL);
  TerminalOutput output(line.host, Charset::Utf8);
  EXPECT_NE(NoDelay(line.host), 0);
  EXPECT_EQ(fcntl(line.host, F_GETFL), flags);
  output.Raw("page");
  ASSERT_TRUE(output.Flush());
  char got[8] = {};
  EXPECT_EQ(read(line.caller, got, sizeof got), 4);
}

// Nobody reads the caller's end: the first write takes far more than a small piece, what the
// line holds or a pipe's PIPE_BUF, and once the line is full a write takes nothing without
// waiting; the host's descriptor stays blocking.
TEST(LineWriter, ALineThatIsNotReadTakesWhatItHoldsAtOnceAndNeverBlocks) {
  struct Case {
    const char* what;
    void (*open)(Line&);
  };
  const Case cases[] = {
      {"a pipe",
       [](Line& line) {
         int ends[2];
         ASSERT_EQ(pipe(ends), 0);
         line.caller = ends[0];
         line.host = ends[1];
       }},
      {"a pseudo-terminal",
       [](Line& line) {
         ASSERT_EQ(openpty(&line.caller, &line.host, nullptr, nullptr, nullptr), 0);
       }},
      {"a unix socket",
       [](Line& line) {
         int ends[2];
         ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
         line.caller = ends[0];
         line.host = ends[1];
       }},
      {"a tcp socket", OverTcp},
  };
  const std::string bytes(4 << 20, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line line;
    ASSERT_NO_FATAL_FAILURE(c.open(line));
    LineWriter writer(line.host);
    const ssize_t first = writer.Write(bytes);
    EXPECT_GE(first, 4096);
    EXPECT_LT(first, static_cast<ssize_t>(bytes.size()));
    ssize_t more = 0;
    // What the kernel still moves on inside the line (a socket's queues) is taken too; then
    // nothing.
    for (int round = 0; round < 100 && more != -1; ++round) more = writer.Write(bytes);
    EXPECT_EQ(more, -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(fcntl(line.host, F_GETFL) & O_NONBLOCK, 0);
  }
}

}  // namespace

}  // namespace quibe::terminal
