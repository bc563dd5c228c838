/*
 * Runs systemd-socket-activate as a child on a loopback socket that the constructor has already
 * bound, and opens client connections to it. The socket listens before the fork, so the port is
 * known at once and Connect can succeed while the child is still starting: the kernel queues the
 * connection until it is accepted. If the socket setup fails, no child is started and the port
 * stays 0.
 */
#include "tests/terminal/program/activated_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace quibe::testing {

namespace {

constexpr int FirstPassedDescriptor = 3;  // SD_LISTEN_FDS_START

sockaddr_in Loopback(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

ActivatedListener::ActivatedListener(const Launch& launch) {
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening == -1) return;
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == -1 ||
      listen(listening, 64) == -1 ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size) == -1) {
    close(listening);
    return;
  }
  // Port 0 was asked for, so only getsockname, which has overwritten the address, tells which port
  // the kernel picked.
  port_ = ntohs(address.sin_port);
  std::vector<std::string> words = {"systemd-socket-activate", "--accept", "--inetd"};
  for (const std::string& setting : launch.settings) words.push_back("--setenv=" + setting);
  words.push_back(QUIBE_PROGRAM);
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
    // cleared by hand; a copy made by dup2 never has it.
    if (listening == FirstPassedDescriptor) {
      fcntl(listening, F_SETFD, 0);
    } else {
      dup2(listening, FirstPassedDescriptor);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    const int err = launch.stderrPath.empty()
                        ? null
                        : open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(err, 2);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its listener with it
    setenv("LISTEN_FDS", "1", 1);
    // Set after the fork because it must name the child itself; exec keeps the pid.
    setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The child holds its own copy. With this one left open, the port would go on queueing
  // connections after the child had ended.
  close(listening);
}

ActivatedListener::~ActivatedListener() {
  // Passing -1 to kill would signal every process the test may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

int ActivatedListener::Connect() const {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port_);
  if (connection == -1) return -1;
  if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == -1) {
    close(connection);
    return -1;
  }
  return connection;
}

int ActivatedListener::LocalPort(int connection) {
  sockaddr_in address = {};
  socklen_t size = sizeof address;
  if (getsockname(connection, reinterpret_cast<sockaddr*>(&address), &size) == -1) return 0;
  return ntohs(address.sin_port);
}

}  // namespace quibe::testing
