// An upload's placing in its area through the real quibe, the caller's sz sending over a
// pseudo-terminal: names that would read as board text refused, Escape at a description, and
// a listing that someone else keeps locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
    "[area 1]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";
constexpr const char* Notice = "-=-=-SYSOP_NOTICE:_ALL_CALLERS_MUST_RUN_FIX.EXE-=-=-";

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Another process holding a read lock on the listing, as any user who may read it can,
// until it is let go (at the latest when it goes, or after a minute).
class ReadLockHolder {
 public:
  explicit ReadLockHolder(const std::string& path) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      alarm(60);
      const int fd = open(path.c_str(), O_RDONLY);
      struct flock share = {};
      share.l_type = F_RDLCK;
      share.l_whence = SEEK_SET;
      const char locked = fd != -1 && fcntl(fd, F_SETLK, &share) == 0 ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char locked = 'n';
    holding_ = read(ready[0], &locked, 1) == 1 && locked == 'y';
    close(ready[0]);
  }
  ~ReadLockHolder() {
    if (release_ == -1) return;
    close(release_);
    waitpid(pid_, nullptr, 0);
  }
  ReadLockHolder(const ReadLockHolder&) = delete;
  ReadLockHolder& operator=(const ReadLockHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

class UploadPlacing : public ::testing::Test {
 protected:
  TempDir dir;
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";
  const std::string listing = "TAKEN.TXT    Already here\r\n";

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    for (const std::string& d : {uploads, callerFiles}) mkdir(d.c_str(), 0755);
    WriteBytes(uploads + "/TAKEN.TXT", "the board's own");
    WriteBytes(uploads + "/FILES.BBS", listing);
  }
  std::string Log() const { return ReadBytes(dir.path + "/quibe.log"); }

  // A door caller on a pseudo-terminal with a day's time left; the session's clock runs
  // clockRate times as fast.
  std::unique_ptr<PtySession> Start(const char* clockRate = nullptr) {
    const std::string drop = dir.path + "/DOOR32.SYS";
    WriteBytes(drop, "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJo\r\nJo\r\n50\r\n1440\r\n1\r\n1\r\n");
    PtySession::Launch launch;
    launch.arguments = {"--system-dir",
                        dir.path,
                        "--module",
                        dir.path + "/QUIBE",
                        "--log",
                        dir.path + "/quibe.log",
                        "--node",
                        "1",
                        "--upload-area",
                        "1",
                        "--idle-timeout",
                        "0",
                        "--dropfile",
                        drop,
                        "--charset",
                        "utf8",
                        "--",
                        "-a"};
    launch.stderrPath = dir.path + "/stderr";
    if (clockRate != nullptr)
      launch.environment.push_back(std::string("QUIBE_CLOCK_RATE=") + clockRate);
    return std::make_unique<PtySession>(launch);
  }
  // Transfer, Upload, then the caller's sz sends the files and ends as expected.
  void Upload(PtySession& caller, std::vector<std::string> files, int senderExit = 0) {
    ASSERT_TRUE(caller.WaitUntil([&] { return Contains(caller.Screen(), "(Transfer)"); }))
        << caller.Screen();
    caller.Send("t");
    ASSERT_TRUE(caller.WaitUntil([&] { return Contains(caller.Screen(), "Transfer files:"); }));
    caller.Send("u");
    std::size_t start = std::string::npos;
    ASSERT_TRUE(caller.WaitUntil(
        [&] {
          start = FindZmodemStart(caller.Transcript(), 0, false);
          return start != std::string::npos;
        },
        20s))
        << caller.Screen();
    files.insert(files.begin(), {"sz", "--binary"});
    const PeerRun run{files, callerFiles, false, caller.Transcript().substr(start)};
    const int exit =
        RunZmodemPeer(caller.Line(), run, [&](std::string_view bytes) { caller.Absorb(bytes); });
    if (senderExit == 0) {
      EXPECT_EQ(exit, 0);
    } else {
      EXPECT_GT(exit, 0);  // it ended by itself, told the batch was cancelled
    }
  }
  bool WaitForScreen(PtySession& caller, std::string_view text) {
    return caller.WaitUntil([&] { return Contains(caller.Screen(), text); });
  }
  bool StagingEmpty() const {
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path + "/QUIBE.UPL", ignored)) {
      if (!entry.is_directory()) return false;
    }
    return true;
  }
};

// A name whose listing line would read as a header, or a DOS device's, is refused before it
// is described; Escape at a description keeps nothing of that file and the batch goes on.
TEST_F(UploadPlacing, HeaderNamesAreRefusedAndEscapeKeepsNothingOfItsFile) {
  for (const char* name : {Notice, "con.txt", "ESCAPED.TXT", "KEPT.TXT"}) {
    WriteBytes(callerFiles + "/" + name, std::string("bytes of ") + name);
  }
  auto caller = Start();
  Upload(*caller, {std::string("./") + Notice, "con.txt", "ESCAPED.TXT", "KEPT.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "Describe ESCAPED.TXT:")) << caller->Screen() << Log();
  caller->Send("half a description\x1b");
  ASSERT_TRUE(WaitForScreen(*caller, "Describe KEPT.TXT:")) << caller->Screen();
  caller->Send("Kept\r");
  ASSERT_TRUE(WaitForScreen(*caller, "KEPT.TXT  17 bytes, thank you")) << caller->Screen();
  const std::string screen = caller->Screen();
  // Each file's row whole: the long name's note goes on over the next row, not under it.
  EXPECT_EQ(caller->Row(3), std::string(Notice) + "  refused: its name cannot") << screen;
  EXPECT_EQ(caller->Row(4), "begin with that character") << screen;
  EXPECT_EQ(caller->Row(5), "ESCAPED.TXT  not kept") << screen;
  EXPECT_TRUE(Contains(screen, "con.txt  refused: its name is a DOS device's")) << screen;
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing + "KEPT.TXT     Kept\r\n");
  EXPECT_EQ(ReadBytes(uploads + "/KEPT.TXT"), "bytes of KEPT.TXT");
  for (const char* name : {Notice, "con.txt", "ESCAPED.TXT"}) {
    EXPECT_FALSE(FileExists(uploads + "/" + name)) << name;
  }
  EXPECT_TRUE(StagingEmpty());
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "(Space)")) << caller->Screen();
  caller->Send("\x1b");
  EXPECT_EQ(caller->WaitForExit(10s), 0);
}

// A name with a leading dot or with folders (sent by a caller's own program) is one refused
// file of the batch; the rest is kept.
TEST_F(UploadPlacing, ABadNameIsOneRefusalAndTheBatchIsKept) {
  mkdir((callerFiles + "/sub").c_str(), 0755);
  for (const char* name : {"A.TXT", ".hidden", "sub/S.TXT", "B.TXT"}) {
    WriteBytes(callerFiles + "/" + name, std::string("bytes of ") + name);
  }
  auto caller = Start();
  Upload(*caller, {"--full-path", "A.TXT", ".hidden", "sub/S.TXT", "B.TXT"});
  for (const char* name : {"A.TXT", "B.TXT"}) {
    ASSERT_TRUE(WaitForScreen(*caller, std::string("Describe ") + name + ":"))
        << caller->Screen() << Log();
    caller->Send("\r");
  }
  ASSERT_TRUE(WaitForScreen(*caller, "B.TXT  14 bytes, thank you")) << caller->Screen();
  ASSERT_TRUE(WaitForScreen(*caller, "to continue")) << caller->Screen();  // drawn last
  const std::string screen = caller->Screen();
  EXPECT_TRUE(Contains(screen, ".hidden  refused: its name begins with a dot")) << screen;
  EXPECT_TRUE(Contains(screen, "sub/S.TXT  refused: its name holds a path")) << screen;
  EXPECT_TRUE(Contains(screen, "A.TXT  14 bytes, thank you")) << screen;
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing + "A.TXT\r\nB.TXT\r\n");
  EXPECT_TRUE(Contains(Log(), ".hidden refused: its name begins with a dot")) << Log();
  EXPECT_FALSE(FileExists(uploads + "/.hidden"));
  EXPECT_FALSE(FileExists(uploads + "/sub"));
  EXPECT_TRUE(StagingEmpty());
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "(Space)")) << caller->Screen();
  caller->Send("\x1b");
  EXPECT_EQ(caller->WaitForExit(10s), 0);
}

// A path through a parent folder rz takes from no one: it ends the batch there, and the
// caller and the log are told which file did.
TEST_F(UploadPlacing, ANameThatEndsTheBatchIsNamed) {
  const std::string elsewhere = dir.path + "/elsewhere";
  mkdir(elsewhere.c_str(), 0755);
  WriteBytes(callerFiles + "/FIRST.TXT", "first");
  WriteBytes(elsewhere + "/UP.TXT", "climbing");
  auto caller = Start();
  Upload(*caller, {"--full-path", "FIRST.TXT", "../elsewhere/UP.TXT"}, 1);
  ASSERT_TRUE(WaitForScreen(*caller, "Upload ended at ../elsewhere/UP.TXT: its name holds a path"))
      << caller->Screen() << Log();
  EXPECT_TRUE(Contains(Log(), "rz ended the batch at ../elsewhere/UP.TXT")) << Log();
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing);
  EXPECT_FALSE(FileExists(uploads + "/FIRST.TXT"));
  EXPECT_TRUE(FileExists(elsewhere + "/UP.TXT"));
  EXPECT_TRUE(StagingEmpty());
}

// Someone keeps a read lock on the listing: the caller is told he waits, a hangup then ends
// the session at once, and when the lock outlasts the limit the file is not kept.
TEST_F(UploadPlacing, AListingLockedElsewhereIsWaitedForWithinLimits) {
  WriteBytes(callerFiles + "/NEW.TXT", "new bytes");
  ReadLockHolder holder(uploads + "/FILES.BBS");
  ASSERT_TRUE(holder.Holding());
  {
    SCOPED_TRACE("hangup during the wait");
    auto caller = Start();
    Upload(*caller, {"NEW.TXT"});
    ASSERT_TRUE(WaitForScreen(*caller, "Describe NEW.TXT:")) << caller->Screen() << Log();
    caller->Send("New\r");
    ASSERT_TRUE(WaitForScreen(*caller, "in use elsewhere; waiting")) << caller->Screen();
    caller->HangUp();
    EXPECT_EQ(caller->WaitForExit(10s), 1);
    EXPECT_TRUE(Contains(Log(), "\"event\":\"end\",\"reason\":\"hangup\"")) << Log();
  }
  {
    SCOPED_TRACE("past the limit");
    auto caller = Start("100");  // the 30 seconds pass in a third of one
    Upload(*caller, {"NEW.TXT"});
    ASSERT_TRUE(WaitForScreen(*caller, "Describe NEW.TXT:")) << caller->Screen() << Log();
    caller->Send("New\r");
    ASSERT_TRUE(WaitForScreen(*caller, "NEW.TXT  not kept: the area's listing is in use"))
        << caller->Screen();
    EXPECT_TRUE(Contains(Log(), "locked elsewhere")) << Log();
    caller->Send("\r");
    ASSERT_TRUE(WaitForScreen(*caller, "(Space)")) << caller->Screen();
    caller->Send("\x1b");
    EXPECT_EQ(caller->WaitForExit(10s), 0);
  }
  EXPECT_FALSE(FileExists(uploads + "/NEW.TXT"));
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing);
  EXPECT_TRUE(StagingEmpty());
}

}  // namespace

}  // namespace quibe::testing
