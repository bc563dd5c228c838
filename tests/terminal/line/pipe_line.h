#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace quibe::terminal {

// A caller's line made of two pipes: the test puts keys into one and takes what the host sent
// from the other.
struct PipeLine {
  int keys[2] = {-1, -1};    // the host reads keys[0]
  int screen[2] = {-1, -1};  // the host writes screen[1]
  PipeLine() {
    EXPECT_EQ(pipe(keys), 0);
    EXPECT_EQ(pipe(screen), 0);
  }
  ~PipeLine() {
    for (int fd : {keys[0], keys[1], screen[0], screen[1]}) close(fd);
  }
  PipeLine(const PipeLine&) = delete;
  PipeLine& operator=(const PipeLine&) = delete;

  void Put(std::string_view bytes) const {
    EXPECT_EQ(write(keys[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the host has sent so far.
  std::string Take() const {
    std::string bytes;
    struct pollfd ready = {screen[0], POLLIN, 0};
    while (poll(&ready, 1, 0) == 1) {
      char block[512];
      const ssize_t count = read(screen[0], block, sizeof block);
      if (count <= 0) break;
      bytes.append(block, static_cast<std::size_t>(count));
    }
    return bytes;
  }
};

}  // namespace quibe::terminal
