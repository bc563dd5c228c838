/*
 * Runs a ZMODEM program as a child on one end of a socket pair and relays between it and the
 * caller's line until the child exits, the line closes, a byte count is reached or the deadline
 * passes. Bytes from the line go to absorb as they came and to the child without telnet commands;
 * the child's bytes go out with 0xFF doubled when telnet is on. One telnet decoder serves the
 * whole run, the replayed bytes first, so a command cut between replay and line is still
 * recognised.
 */
#include "tests/terminal/program/zmodem_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace quibe::testing {

namespace {

constexpr std::uint8_t Iac = 255;

// Takes the host's telnet commands out of what it sent; the state lasts across reads.
class TelnetIn {
 public:
  // Stage 0 is data, 1 follows an IAC, 2 awaits the option after WILL, WONT, DO or DONT, 3 is
  // inside a subnegotiation and 4 follows an IAC there. The bytes 255 253 24 65 leave only "A",
  // and 255 255 leaves one 0xFF.
  std::string Data(std::string_view bytes) {
    std::string data;
    for (const char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      switch (stage_) {
        case 0:
          if (byte == Iac) {
            stage_ = 1;
          } else {
            data += c;
          }
          break;
        case 1:
          if (byte == Iac) {
            data += c;
            stage_ = 0;
          } else if (byte >= 251 && byte <= 254) {
            stage_ = 2;
          } else if (byte == 250) {
            stage_ = 3;
          } else {
            stage_ = 0;
          }
          break;
        case 2:
          stage_ = 0;
          break;
        case 3:
          if (byte == Iac) stage_ = 4;
          break;
        default:
          // Only SE (240) ends a subnegotiation; after any other byte it goes on.
          stage_ = byte == 240 ? 0 : 3;
          break;
      }
    }
    return data;
  }

 private:
  int stage_ = 0;
};

// A socket whose far end has gone (the peer that ended, quibe that closed the caller's
// line) is told so by an error, not by a SIGPIPE that would end the test.
ssize_t WriteSome(int fd, std::string_view bytes) {
  const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // send works on sockets alone; a line that is a pseudo-terminal gets ENOTSOCK and is written to
  // plainly.
  if (sent >= 0 || errno != ENOTSOCK) return sent;
  return write(fd, bytes.data(), bytes.size());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    struct pollfd ready = {fd, POLLOUT, 0};
    if (poll(&ready, 1, 1000) <= 0) continue;
    const ssize_t put = WriteSome(fd, bytes);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put <= 0) return false;
    // A write may take only part of the bytes; the rest goes round again.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

std::size_t FindZmodemStart(const std::string& bytes, std::size_t from, bool sender) {
  // The literals are split because \x18 would otherwise take the hex digits B, 0 and 1 into its
  // escape.
  return bytes.find(sender ? "**\x18"
                             "B00"
                           : "**\x18"
                             "B01",
                    from);
}

int RunZmodemPeer(int line, const PeerRun& run, const std::function<void(std::string_view)>& absorb,
                  std::chrono::milliseconds deadline) {
  int ends[2];
  // Close-on-exec keeps the original descriptors out of the program; the copies dup2 makes on 0
  // and 1 stay open.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], 0);
    dup2(ends[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    // _exit leaves the test's own buffers and exit handlers alone; 126 and 127 come back as the
    // result.
    if (!run.directory.empty() && chdir(run.directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& word : run.command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // With this copy closed, reading the peer gives end of file once the child's side is gone.
  close(ends[1]);
  const int peer = ends[0];
  // Lets the last read after the child's exit stop when nothing is left, instead of blocking.
  fcntl(peer, F_SETFL, O_NONBLOCK);
  TelnetIn telnet;
  const auto toPeer = [&](std::string_view bytes) {
    const std::string data = run.telnet ? telnet.Data(bytes) : std::string(bytes);
    WriteAll(peer, data);
  };
  toPeer(run.replay);
  // What the program wrote to the line goes there, telnet-escaped when the line speaks it.
  const auto toLine = [&](const char* bytes, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
      out += bytes[i];
      if (run.telnet && static_cast<std::uint8_t>(bytes[i]) == Iac) out += bytes[i];
    }
    WriteAll(line, out);
  };
  std::size_t counted = 0;
  int status = 0;
  // Stays -1 when the deadline passes, and also when the line closes before the child has been
  // reaped.
  int result = -1;
  const auto end = std::chrono::steady_clock::now() + deadline;
  bool peerOpen = true;
  auto nextRead = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A death by signal is given as a shell gives it: SIGKILL (9) becomes 137.
      result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // Its last words (a sender's "OO") still go to the line.
      char rest[4096];
      for (ssize_t got; (got = read(peer, rest, sizeof rest)) > 0;) {
        toLine(rest, static_cast<std::size_t>(got));
      }
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool reads = now >= nextRead;
    // poll skips a descriptor of -1, so during a slow caller's pause the line's bytes are left
    // waiting. The 20 ms limit brings the loop back to look at the child and the clock.
    struct pollfd fds[2] = {{reads ? line : -1, POLLIN, 0}, {peerOpen ? peer : -1, POLLIN, 0}};
    if (poll(fds, 2, 20) <= 0) continue;
    char block[16384];
    if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
      const std::size_t most =
          run.readPiece != 0 ? std::min(run.readPiece, sizeof block) : sizeof block;
      const ssize_t got = read(line, block, most);
      if (run.readPiece != 0) nextRead = std::chrono::steady_clock::now() + run.readPause;
      if (got > 0) {
        const std::string_view bytes(block, static_cast<std::size_t>(got));
        absorb(bytes);
        toPeer(bytes);
        if (run.countIncoming) counted += bytes.size();
      } else if (got == 0) {
        break;  // quibe has gone
      }
    }
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t got = read(peer, block, sizeof block);
      if (got > 0) {
        toLine(block, static_cast<std::size_t>(got));
        if (!run.countIncoming) counted += static_cast<std::size_t>(got);
      } else if (got == 0) {
        // A closed socket would report POLLHUP at every poll; it is dropped and the loop waits for
        // the exit status.
        peerOpen = false;
      }
    }
    // The replayed bytes are not in the count, and telnet commands from the line are.
    if (run.hangUpAfter != 0 && counted >= run.hangUpAfter) {
      result = -2;
      break;
    }
  }
  // 0 means the child still runs; one already reaped gives -1 and is not signalled again.
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(peer);
  return result;
}

}  // namespace quibe::testing
