// A co-user who can write a download area, against the real quibe and the caller's real rz:
// the file the caller asked for is swapped for a link to a secret right after quibe looks at
// it. The caller gets the real file's bytes or a refusal, never the secret.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n";
constexpr uid_t Nobody = 65534;  // the co-user, when the test runs as root

// When the swap comes: as quibe opens the area's directory, as it closes it again (its look
// at the file done), or as the file itself is opened.
enum class Moment : char { DirectoryOpened = 'o', DirectoryClosed = 'c', FileOpened = 'f' };

std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The co-user, a process of its own (user nobody when the test is root). On 'p' it puts the
// real file in place; on a Moment it makes a link to the secret beside the file, watches the
// area with inotify and renames the link over the file at that moment; 'x' ends the watch.
// It answers 'k' (file put), 'r' (watching), 's' (swapped) and 'd' (watch over).
class CoUser {
 public:
  CoUser(const std::string& area, const std::string& name, const std::string& secret,
         const std::string& real) {
    EXPECT_EQ(pipe(commands_), 0);
    EXPECT_EQ(pipe(answers_), 0);
    const std::string file = area + "/" + name;
    const std::string fresh = area + "/.fresh";
    const std::string link = area + "/.link";
    pid_ = fork();
    if (pid_ == 0) {
      close(commands_[1]);
      close(answers_[0]);
      if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(2);
      Serve(area.c_str(), name.c_str(), file.c_str(), fresh.c_str(), link.c_str(), secret.c_str(),
            real);
      _exit(0);
    }
    close(commands_[0]);
    close(answers_[1]);
  }
  ~CoUser() {
    close(commands_[1]);
    close(answers_[0]);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  CoUser(const CoUser&) = delete;
  CoUser& operator=(const CoUser&) = delete;

  bool PutRealFile() { return Tell('p') == 'k'; }
  bool Watch(Moment moment) { return Tell(static_cast<char>(moment)) == 'r'; }
  // Ends the watch; true when the file had been swapped.
  bool EndWatch() {
    char answer = Tell('x');
    const bool swapped = answer == 's';
    if (swapped) answer = Answer();
    EXPECT_EQ(answer, 'd');
    return swapped;
  }

 private:
  char Tell(char command) {
    EXPECT_EQ(write(commands_[1], &command, 1), 1);
    return Answer();
  }
  char Answer() {
    char answer = 0;
    return read(answers_[0], &answer, 1) == 1 ? answer : 0;
  }
  void Say(char answer) const {
    if (write(answers_[1], &answer, 1) != 1) _exit(3);
  }

  // In the child.
  void Serve(const char* area, const char* name, const char* file, const char* fresh,
             const char* link, const char* secret, const std::string& real) const {
    for (char command; read(commands_[0], &command, 1) == 1;) {
      if (command == 'p') {
        unlink(fresh);
        const int out = open(fresh, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (out == -1 || write(out, real.data(), real.size()) != static_cast<ssize_t>(real.size()))
          _exit(4);
        close(out);
        if (rename(fresh, file) != 0) _exit(5);
        Say('k');
        continue;
      }
      unlink(link);
      if (symlink(secret, link) != 0) _exit(6);
      const int watch = inotify_init1(IN_CLOEXEC);
      if (watch == -1 || inotify_add_watch(watch, area, IN_OPEN | IN_CLOSE_NOWRITE) == -1) _exit(7);
      Say('r');
      bool swapped = false;
      for (bool watching = true; watching;) {
        struct pollfd ready[2] = {{watch, POLLIN, 0}, {commands_[0], POLLIN, 0}};
        if (poll(ready, 2, -1) <= 0) continue;
        if ((ready[0].revents & POLLIN) != 0) {
          alignas(struct inotify_event) char events[4096];
          const ssize_t got = read(watch, events, sizeof events);
          for (ssize_t at = 0; at < got && !swapped;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof *event + event->len);
            const bool directory = event->len == 0;
            const bool ours = !directory && std::strcmp(event->name, name) == 0;
            const bool now = command == 'o'   ? directory && (event->mask & IN_OPEN) != 0
                             : command == 'c' ? directory && (event->mask & IN_CLOSE_NOWRITE) != 0
                                              : ours && (event->mask & IN_OPEN) != 0;
            if (now && rename(link, file) == 0) {
              swapped = true;
              Say('s');
            }
          }
        }
        if ((ready[1].revents & POLLIN) != 0) {
          char end = 0;
          if (read(commands_[0], &end, 1) != 1) _exit(0);
          watching = false;
        }
      }
      close(watch);
      Say('d');
    }
  }

  int commands_[2] = {-1, -1};
  int answers_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class HostileDownload : public ::testing::Test {
 protected:
  TempDir dir;
  std::string area = dir.path + "/dl";
  std::string secret = dir.path + "/secret";
  const std::string real = Random(60000, 11);
  const std::string secretBytes = "root only: " + Random(60000, 12);

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    // The board's tree can be walked by anyone; the area is the co-user's to write; the secret
    // is the board owner's alone.
    chmod(dir.path.c_str(), 0755);
    mkdir(area.c_str(), 0755);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(area.c_str(), Nobody, Nobody), 0);
    }
    WriteBytes(area + "/FILES.BBS", "REAL.BIN     The real file\r\n");
    WriteBytes(secret, secretBytes);
    chmod(secret.c_str(), 0600);
  }

  std::unique_ptr<PtySession> Start() const {
    const std::string drop = dir.path + "/DOOR32.1";
    WriteBytes(drop, "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJo\r\nJo\r\n50\r\n30\r\n1\r\n1\r\n");
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", dir.path,
                        "--module",     dir.path + "/QUIBE",
                        "--log",        dir.path + "/quibe.log",
                        "--node",       "1",
                        "--dropfile",   drop,
                        "--charset",    "utf8",
                        "--",           "-a"};
    launch.stderrPath = dir.path + "/stderr";
    return std::make_unique<PtySession>(launch);
  }
};

TEST_F(HostileDownload, AFileSwappedForALinkAfterTheLookUpNeverSendsTheSecret) {
  CoUser coUser(area, "REAL.BIN", secret, real);
  constexpr Moment Moments[] = {Moment::DirectoryClosed, Moment::DirectoryOpened,
                                Moment::FileOpened};
  constexpr int Rounds = 12;
  int secrets = 0, delivered = 0, refused = 0, swaps = 0;
  for (int round = 0; round < Rounds; ++round) {
    const Moment moment = Moments[round % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", moment " + static_cast<char>(moment));
    ASSERT_TRUE(coUser.PutRealFile());
    auto caller = Start();
    ASSERT_TRUE(caller->WaitUntil([&] {
      return caller->Screen().find("(Space)") != std::string::npos;
    })) << caller->Screen();
    caller->Send("\r");  // area 1's list
    ASSERT_TRUE(caller->WaitUntil([&] {
      return caller->Screen().find("REAL.BIN") != std::string::npos;
    })) << caller->Screen();
    caller->Send(" d");
    ASSERT_TRUE(caller->WaitUntil([&] {
      return caller->Screen().find("1 file, 60,000 bytes") != std::string::npos;
    })) << caller->Screen();
    ASSERT_TRUE(coUser.Watch(moment));
    caller->Send("\r");
    std::size_t start = std::string::npos;
    bool refusal = false;
    ASSERT_TRUE(caller->WaitUntil(
        [&] {
          start = FindZmodemStart(caller->Transcript(), 0, true);
          refusal = caller->Screen().find("no longer in the library") != std::string::npos;
          return start != std::string::npos || refusal;
        },
        20s))
        << caller->Screen();
    std::string received;
    if (start != std::string::npos) {
      const std::string into = dir.path + "/caller" + std::to_string(round);
      mkdir(into.c_str(), 0755);
      PeerRun run{
          {"rz", "--binary", "--keep-uppercase"}, into, false, caller->Transcript().substr(start)};
      EXPECT_EQ(RunZmodemPeer(caller->Line(), run,
                              [&](std::string_view bytes) { caller->Absorb(bytes); }),
                0);
      received = ReadBytes(into + "/REAL.BIN");
    }
    swaps += coUser.EndWatch() ? 1 : 0;
    secrets += received == secretBytes ? 1 : 0;
    delivered += received == real ? 1 : 0;
    refused += refusal ? 1 : 0;
    EXPECT_TRUE(received == real || refusal) << received.size() << " bytes came";
    caller->HangUp();
    EXPECT_TRUE(caller->WaitForExit(10s).has_value());
  }
  EXPECT_EQ(secrets, 0) << delivered << " real, " << refused << " refused, " << swaps << " swaps";
  EXPECT_GT(swaps, 0);      // the co-user did its part
  EXPECT_GT(delivered, 0);  // and the real file still comes
}

}  // namespace

}  // namespace quibe::testing
