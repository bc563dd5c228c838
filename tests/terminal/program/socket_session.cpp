/*
 * Runs the quibe program with a socket as its caller's line and plays the telnet client at the
 * other end, or plays that client on a connection a listener has already given out. What arrives
 * goes into the transcript as it came and through a telnet decoder, which keeps the commands and
 * passes the data on to the screen as UTF-8. The screen's answers to queries queue up in answers_
 * and go out after the bytes that asked for them. Waits are loops of short pumps in the test's own
 * thread, so the screen moves on while a wait, a read or a blocked Send runs.
 */
#include "tests/terminal/program/socket_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "terminal/wire/cp437.h"

namespace quibe::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Iac = 255;
constexpr int Sb = 250;
constexpr int Se = 240;

// Both ends of a TCP connection over the loopback: the client's first, the server's second.
void ConnectOverTcp(int (&ends)[2]) {
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const auto* any = reinterpret_cast<struct sockaddr*>(&address);
  // The port was left 0, so bind picks a free one, and getsockname writes it into address, which
  // the connect below uses through the same pointer.
  if (listening == -1 || bind(listening, any, sizeof address) != 0 || listen(listening, 1) != 0 ||
      getsockname(listening, reinterpret_cast<struct sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no loopback listener");
  }
  ends[0] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The kernel completes the connection from the backlog, so one thread can connect first and
  // accept afterwards.
  if (ends[0] == -1 || connect(ends[0], any, sizeof address) != 0) {
    throw std::runtime_error("no loopback connection");
  }
  ends[1] = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
  close(listening);
  if (ends[1] == -1) throw std::runtime_error("no loopback connection accepted");
}

}  // namespace

SocketSession::SocketSession(const Launch& launch, const std::vector<std::string>& extra) {
  int ends[2];
  if (launch.overTcp) {
    ConnectOverTcp(ends);
  } else if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == -1) {
    throw std::runtime_error("socketpair failed");
  }
  std::vector<std::string> words = {QUIBE_PROGRAM};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  pid_ = fork();
  if (pid_ == -1) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (launch.onStandardIo) {
      // dup2's copies lose close-on-exec, so they reach the program while both original
      // descriptors close at execve.
      dup2(ends[1], 0);
      dup2(ends[1], 1);
    } else if (ends[1] == SocketHandle) {
      fcntl(SocketHandle, F_SETFD, 0);  // the socket may have that number already
    } else {
      dup2(ends[1], SocketHandle);  // the copy is not closed on exec
    }
    // Opened after the socket has taken its number; opened earlier, it could land on SocketHandle
    // and be replaced there.
    const int null = open("/dev/null", O_RDWR);
    if (!launch.onStandardIo) {
      dup2(null, 0);
      dup2(null, 1);
    }
    const int err = launch.stderrPath.empty()
                        ? null
                        : open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    setsid();  // no controlling terminal: the socket is the only line
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The program gets this list in place of the test's own environment, so the developer's
    // terminal and locale settings do not change the result.
    std::vector<std::string> environment = {"TERM=ansi", "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PATH"}) {
      if (const char* value = std::getenv(name))
        environment.push_back(std::string(name) + "=" + value);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    // Reached when execve fails: WaitForExit then gives 127, and the parent's exit handlers do not
    // run in the child.
    _exit(127);
  }
  // With this copy left open, the program's exit would never show as the end of the stream.
  close(ends[1]);
  socket_ = ends[0];
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  AnswerQueries();
}

// The caller's terminal answers cursor-position requests, as BBS callers' terminals do.
void SocketSession::AnswerQueries() {
  screen_.SetAnswer([this](std::string_view answer) { answers_.append(answer); });
}

// pid_ stays -1 here, so WaitForExit gives nullopt and the destructor kills nothing; the
// descriptor is this object's to close.
SocketSession::SocketSession(int connected) : socket_(connected) {
  fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
  AnswerQueries();
}

SocketSession::~SocketSession() {
  // Without a status the child has not been reaped, so its number cannot have passed to another
  // process.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (socket_ != -1) close(socket_);
}

void SocketSession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN || errno == EINTR) {
      // The program may itself be stuck writing to a full line; reading from it lets it get back
      // to taking these bytes.
      Pump(std::chrono::milliseconds(10));
    } else {
      throw std::runtime_error("writing to the program failed");
    }
  }
}

void SocketSession::Decode(std::string_view bytes) {
  std::string data;
  // stage_ and verb_ outlive the call, so a command split between two reads is still put together.
  // For example 255 250 24 1 255 240 goes through stages 1, 2, 3, 3, 4 and 0: it records (250, 24)
  // and shows nothing.
  for (const char c : bytes) {
    const int byte = static_cast<unsigned char>(c);
    switch (stage_) {
      case 0:
        if (byte == Iac) {
          stage_ = 1;
        } else if (byte >= 0x80) {
          terminal::AppendUtf8(data, terminal::Cp437Character(static_cast<std::uint8_t>(byte)));
        } else {
          data += c;
        }
        break;
      case 1:
        if (byte == Iac) {
          // A doubled 255 is telnet's way to send 255 as data.
          terminal::AppendUtf8(data, terminal::Cp437Character(0xFF));
          stage_ = 0;
        } else if (byte >= 251 && byte <= 254) {
          verb_ = byte;
          stage_ = 2;
        } else if (byte == Sb) {
          verb_ = Sb;
          stage_ = 2;
        } else {
          commands_.emplace_back(byte, -1);
          stage_ = 0;
        }
        break;
      case 2:
        commands_.emplace_back(verb_, byte);
        stage_ = verb_ == Sb ? 3 : 0;
        break;
      case 3:
        if (byte == Iac) stage_ = 4;
        break;
      case 4:
        // Anything but 240 after a 255, a doubled 255 included, is still inside the
        // subnegotiation.
        stage_ = byte == Se ? 0 : 3;
        break;
    }
  }
  screen_.Input(data);
}

void SocketSession::Absorb(std::string_view bytes) {
  transcript_.append(bytes);
  Decode(bytes);
  answers_.clear();  // what looked like a query in the protocol is not answered
}

void SocketSession::Pump(std::chrono::milliseconds wait) {
  if (socket_ == -1 || !reading_) {
    // Poll without descriptors just passes the time, so the caller's deadline still comes.
    poll(nullptr, 0, static_cast<int>(wait.count()));
    return;
  }
  struct pollfd ready = {socket_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
  // A bounded read, so that a program flooding the line faster than the emulator takes it
  // cannot keep a wait from ever checking its deadline.
  ReadWhatIsThere(1 << 20);
}

void SocketSession::ReadWhatIsThere(std::size_t budget) {
  if (socket_ == -1 || !reading_) return;
  char bytes[4096];
  // The budget is checked before a read, so the last one can pass it by up to 4095 bytes.
  for (std::size_t read = 0; read < budget;) {
    const ssize_t count = recv(socket_, bytes, sizeof bytes, 0);
    if (count == 0) closed_ = true;
    if (count <= 0) return;
    read += static_cast<std::size_t>(count);
    const std::string_view received(bytes, static_cast<std::size_t>(count));
    transcript_.append(received);
    Decode(received);
    SendAnswers();
  }
}

// Sent once the emulator is done with the bytes, as a terminal answers; never waiting, so a
// program that does not read (a flood, a stalled line) cannot hold a wait past its deadline:
// what does not go now goes with the next read.
void SocketSession::SendAnswers() {
  while (!answers_.empty() && socket_ != -1) {
    const ssize_t written =
        send(socket_, answers_.data(), answers_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written <= 0) return;
    answers_.erase(0, static_cast<std::size_t>(written));
  }
}

// Answers that this read gives rise to stay queued until a later pump reads something.
std::size_t SocketSession::ReadOnce(std::chrono::milliseconds deadline) {
  struct pollfd ready = {socket_, POLLIN, 0};
  if (socket_ == -1 || poll(&ready, 1, static_cast<int>(deadline.count())) <= 0) return 0;
  std::string bytes(65536, '\0');
  const ssize_t count = recv(socket_, bytes.data(), bytes.size(), 0);
  if (count == 0) closed_ = true;
  if (count <= 0) return 0;
  bytes.resize(static_cast<std::size_t>(count));
  transcript_.append(bytes);
  Decode(bytes);
  return bytes.size();
}

bool SocketSession::WaitUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    // Tested before the clock, so a deadline of 0 ms still gets one check.
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    Pump(std::chrono::milliseconds(20));
  }
}

void SocketSession::HangUp() {
  close(socket_);
  socket_ = -1;
}

bool SocketSession::WaitForClose(std::chrono::milliseconds deadline) {
  return WaitUntil([&] { return closed_; }, deadline);
}

std::optional<int> SocketSession::WaitForExit(std::chrono::milliseconds deadline) {
  if (pid_ <= 0) return std::nullopt;
  WaitUntil(
      [&] {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          // A death by signal counts as a shell counts it: SIGKILL, 9, gives 137.
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          ReadWhatIsThere();  // its last bytes, still in the socket
        }
        return status_.has_value();
      },
      deadline);
  return status_;
}

}  // namespace quibe::testing
