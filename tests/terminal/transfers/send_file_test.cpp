// Sending an open file with the real sz to the caller's real rz: the caller's file has the
// name, bytes, size and date of the file opened, whatever became of its name on disk since.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "terminal/line/session_signals.h"
#include "terminal/transfers/zmodem_transfer.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// TMPDIR set for the test's time.
struct TemporaryDirectorySet {
  explicit TemporaryDirectorySet(const std::string& path) {
    if (const char* old = std::getenv("TMPDIR")) saved = old, had = true;
    setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryDirectorySet() {
    if (had) {
      setenv("TMPDIR", saved.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  std::string saved;
  bool had = false;
};

class SendOpenFile : public ::testing::Test {
 protected:
  SessionSignals signals;
  TempDir dir;
  TempDir temporary;  // quibe's private folders go here
  std::string caller = dir.path + "/caller";
  void SetUp() override { mkdir(caller.c_str(), 0755); }

  // sz sends the open file to the caller's rz, which receives into `caller`; rz's status.
  int Send(int file, const std::string& name, bool& sent) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const pid_t rz = fork();
    if (rz == 0) {
      dup2(ends[1], 0);
      dup2(ends[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      if (chdir(caller.c_str()) != 0) _exit(126);
      execlp("rz", "rz", "--binary", "--keep-uppercase", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The caller's end stays open after rz, as a terminal stays on the line.
    ProgramOutcome outcome;
    sent = SendFile(file, name, LineForPrograms{ends[0], ends[0], nullptr}, outcome);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited) << outcome.reason;
    close(ends[0]);
    close(ends[1]);
    int status = 0;
    waitpid(rz, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool PrivateFoldersLeft() const {
    return !std::filesystem::is_empty(std::filesystem::path(temporary.path));
  }
};

TEST_F(SendOpenFile, TheCallerGetsTheOpenFileUnderItsNameWithItsSizeAndDate) {
  const TemporaryDirectorySet set(temporary.path);
  const char* names[] = {"PLAIN.ZIP", "-starts with a dash", "two  spaces.txt", "7"};
  unsigned seed = 1;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = dir.path + "/" + name;
    const std::string bytes = Random(70000, seed++);
    WriteBytes(path, bytes);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_NE(file, -1);
    // The name on disk is someone else's now: only the open file counts.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink("/etc/passwd", path.c_str()), 0);
    bool sent = false;
    EXPECT_EQ(Send(file, name, sent), 0);
    EXPECT_TRUE(sent);
    close(file);
    const std::string received = caller + "/" + name;
    EXPECT_TRUE(ReadBytes(received) == bytes);
    struct stat status = {};
    ASSERT_EQ(stat(received.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 70000);
    EXPECT_EQ(status.st_mtime, 1234567890);
    EXPECT_FALSE(PrivateFoldersLeft());
  }
}

TEST_F(SendOpenFile, WithoutAPrivateFolderNothingIsSent) {
  const TemporaryDirectorySet set(temporary.path + "/missing");
  const std::string path = dir.path + "/PLAIN.ZIP";
  WriteBytes(path, "plain");
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ProgramOutcome outcome;
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  EXPECT_FALSE(SendFile(file, "PLAIN.ZIP", LineForPrograms{ends[0], ends[0], nullptr}, outcome));
  EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::NotStarted);
  EXPECT_NE(outcome.reason.find("/missing/"), std::string::npos) << outcome.reason;
  for (const int fd : {file, ends[0], ends[1]}) close(fd);
}

}  // namespace
}  // namespace quibe::terminal

namespace quibe::terminal {
namespace {

// What lrzsz's rz --verbose writes on its standard error, as it wrote it.
TEST(ReceiverReport, TheLastFileBegunAndWhetherRzRefusedItsName) {
  const std::string erase = "\r" + std::string(69, ' ') + "\r";
  struct Case {
    std::string said;
    std::string lastName;
    bool refused;
  };
  const Case cases[] = {
      {"rz waiting to receive." + erase + "Receiving: A.TXT\n" + erase +
           "Receiving: ../up/S.TXT\n\r\nrz:\tSecurity Violation\r\nrz: caught signal -1; exiting\n",
       "../up/S.TXT", true},
      {"rz waiting to receive." + erase + "Receiving: A.TXT\n" + erase + "Receiving: B.TXT\n\r\n",
       "B.TXT", false},
      {"rz waiting to receive.", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const ReceiverReport report = ReadReceiverReport(c.said);
    EXPECT_EQ(report.lastName, c.lastName) << c.said;
    EXPECT_EQ(report.nameRefused, c.refused) << c.said;
  }
}

}  // namespace
}  // namespace quibe::terminal

namespace quibe::terminal {
namespace {

// What lrzsz's sz --verbose writes on its standard error, as it wrote it for the paths
// SendFiles gives it (".../<index>/<name>"), and each file's fate read from it.
TEST(SenderReport, EachFilesFateFromWhatSzSaid) {
  using F = SendFate;
  const std::string p = "/proc/self/fd/7/";
  const struct {
    const char* what;
    std::string said;
    std::size_t count;
    bool completed;
    std::vector<SendFate> fates;
    bool receiverSkipped = true;  // the receiver sent a ZSKIP in the run
  } cases[] = {
      {"all sent",
       "Sending: A.BIN\n\rSending: B.BIN\n\r\r\nTransfer complete\n",
       2,
       true,
       {F::Sent, F::Sent}},
      {"the second skipped by the receiver",
       "Sending: A.BIN\nSending: B.BIN\nsz: skipped: " + p +
           "1/B.BIN\nSending: C.TXT\n\r\r\n"
           "Transfer complete\n",
       3,
       true,
       {F::Sent, F::Skipped, F::Sent}},
      {"the last skipped",
       "Sending: A.BIN\nSending: B.BIN\nsz: skipped: " + p + "1/B.BIN\n",
       2,
       true,
       {F::Sent, F::Skipped}},
      // No ZSKIP came: sz took the receiver's ZRINIT for one, and the files went whole.
      {"skips of sz's own",
       "Sending: A.BIN\nsz: skipped: " + p + "0/A.BIN\nSending: B.BIN\nsz: skipped: " + p +
           "1/B.BIN\n\r\r\nTransfer complete\n",
       2,
       true,
       {F::Sent, F::Sent},
       false},
      {"a skip of sz's own, then a cancel",
       "Sending: A.BIN\nsz: skipped: " + p + "0/A.BIN\nSending: B.BIN\nRetry 0: Got ZCAN\n",
       3,
       false,
       {F::Sent, F::Failed, F::NotSent},
       false},
      {"the last of sz's own skips in a run cut short",
       "Sending: A.BIN\nsz: skipped: " + p + "0/A.BIN\n",
       1,
       false,
       {F::Failed},
       false},
      {"cancelled in the second",
       "Sending: C.TXT\n\rSending: BIG.BIN\nRetry 0: Got ZCAN\n\r\nTransfer incomplete\n",
       3,
       false,
       {F::Sent, F::Failed, F::NotSent}},
      {"one it could not open",
       "Sending: A.BIN\n\rsz: cannot open " + p +
           "1/GONE: No such file or directory\n"
           "Sending: C.TXT\n\r\r\nTransfer incomplete\n",
       3,
       true,
       {F::Sent, F::Failed, F::Sent}},
      {"ended before it began", "", 2, false, {F::NotSent, F::NotSent}},
      // A name that reads like a report of another file is only a name.
      {"a name like a report",
       "Sending: sz: skipped: " + p + "0/X\nSending: B\n",
       2,
       true,
       {F::Sent, F::Sent}},
      {"a skip of a path that is not the file begun",
       "Sending: A\nsz: skipped: /elsewhere/0/A\nsz: skipped: " + p + "9/A\n",
       1,
       true,
       {F::Sent}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadSenderReport(c.said, c.count, c.completed, c.receiverSkipped), c.fates);
  }
}

// The whole batch in one run of sz to one run of the caller's rz: each file under its name,
// two of one name among them, and the one rz already has skipped, not sent.
TEST_F(SendOpenFile, ABatchGoesInOneSessionAndAFileTheReceiverSkipsIsToldApart) {
  const TemporaryDirectorySet set(temporary.path);
  mkdir((dir.path + "/one").c_str(), 0755);
  mkdir((dir.path + "/two").c_str(), 0755);
  const struct {
    std::string path, name, bytes;
  } files[] = {{dir.path + "/one/FIRST.BIN", "FIRST.BIN", Random(50000, 11)},
               {dir.path + "/one/SAME.BIN", "SAME.BIN", Random(30000, 12)},
               {dir.path + "/two/SAME.BIN", "SAME.BIN", Random(20000, 13)},
               {dir.path + "/two/HAS.BIN", "HAS.BIN", Random(10000, 14)}};
  WriteBytes(caller + "/HAS.BIN", "the caller's own");
  std::vector<FileToSend> batch;
  for (const auto& file : files) {
    WriteBytes(file.path, file.bytes);
    batch.push_back({open(file.path.c_str(), O_RDONLY | O_CLOEXEC), file.name});
    ASSERT_NE(batch.back().file, -1);
  }
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const pid_t rz = fork();
  if (rz == 0) {
    dup2(ends[1], 0);
    dup2(ends[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(caller.c_str()) != 0) _exit(126);
    execlp("rz", "rz", "--binary", "--keep-uppercase", static_cast<char*>(nullptr));
    _exit(127);
  }
  const BatchSent sent = SendFiles(batch, LineForPrograms{ends[0], ends[0], nullptr});
  close(ends[0]);
  close(ends[1]);
  int status = 0;
  waitpid(rz, &status, 0);
  for (const FileToSend& file : batch) close(file.file);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // one rz took the batch
  EXPECT_EQ(sent.outcome.kind, ProgramOutcome::Kind::Exited) << sent.outcome.reason;
  // The second SAME.BIN finds the first there and is skipped as well.
  EXPECT_EQ(sent.fates, (std::vector<SendFate>{SendFate::Sent, SendFate::Sent, SendFate::Skipped,
                                               SendFate::Skipped}));
  EXPECT_TRUE(ReadBytes(caller + "/FIRST.BIN") == files[0].bytes);
  EXPECT_TRUE(ReadBytes(caller + "/SAME.BIN") == files[1].bytes);
  EXPECT_EQ(ReadBytes(caller + "/HAS.BIN"), "the caller's own");
  EXPECT_FALSE(PrivateFoldersLeft());
}

}  // namespace
}  // namespace quibe::terminal
