// A block written to a TCP line goes out in pieces small enough for any window the receiver
// opens: over loopback a segment may hold 64 KB, and TCP sends one only when the window holds
// it whole, so a receiver that reads a few KB at a time would get each block only at the
// zero-window probe, a fifth of a second later.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "terminal/line/line_writer.h"

namespace quibe::terminal {

namespace {

struct TcpLine {
  int caller = -1;
  int host = -1;
  TcpLine() {
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<struct sockaddr*>(&address);
    EXPECT_EQ(bind(listening, any, sizeof address), 0);
    EXPECT_EQ(listen(listening, 1), 0);
    EXPECT_EQ(getsockname(listening, any, &size), 0);
    caller = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(caller, any, sizeof address), 0);
    host = accept(listening, nullptr, nullptr);
    close(listening);
  }
  ~TcpLine() {
    close(caller);
    close(host);
  }
  TcpLine(const TcpLine&) = delete;
  TcpLine& operator=(const TcpLine&) = delete;
};

struct tcp_info About(int fd) {
  struct tcp_info about = {};
  socklen_t size = sizeof about;
  EXPECT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &about, &size), 0);
  return about;
}

TEST(SocketPieces, ABlockGoesOutInSegmentsOfAFewKilobytes) {
  TcpLine line;
  ASSERT_NE(line.host, -1);
  LineWriter writer(line.host);
  const std::string block(32768, 'x');  // fits the receiver's first window whole
  const std::uint32_t before = About(line.host).tcpi_data_segs_out;
  ASSERT_EQ(writer.Write(block), static_cast<ssize_t>(block.size()));
  const std::uint32_t segments = About(line.host).tcpi_data_segs_out - before;
  EXPECT_GE(segments, block.size() / 8192) << "in " << segments << " segments";
  std::string received;
  char piece[4096];
  while (received.size() < block.size()) {
    const ssize_t got = read(line.caller, piece, sizeof piece);
    ASSERT_GT(got, 0);
    received.append(piece, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(received, block);
}

}  // namespace

}  // namespace quibe::terminal
