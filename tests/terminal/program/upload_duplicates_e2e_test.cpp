// Duplicates of the board's files refused as they are uploaded, through the real quibe and
// the caller's real sz: by name in any area, by content through the board's index, and two
// nodes sending the same file at once placing it once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Games\ngroups = 1\nfiles = games\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Another process holding a read lock on a file, as any user who may read it can, until it
// goes.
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

class UploadDuplicates : public ::testing::Test {
 protected:
  TempDir dir;
  std::string games = dir.path + "/games";
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    for (const std::string& d : {games, uploads, callerFiles}) mkdir(d.c_str(), 0755);
    WriteBytes(games + "/FILES.BBS", "doom.zip     Doom\r\nQUAKE.ZIP    Quake\r\n");
    WriteBytes(games + "/doom.zip", "doom's bytes");
    WriteBytes(games + "/QUAKE.ZIP", "quake's bytes");
    WriteBytes(uploads + "/FILES.BBS", "");
  }
  std::string Log() const { return ReadBytes(dir.path + "/quibe.log"); }

  std::unique_ptr<PtySession> Start(int node, const std::string& config = "",
                                    const char* clockRate = nullptr) {
    const std::string drop = dir.path + "/DOOR32." + std::to_string(node);
    WriteBytes(drop, "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJo\r\nJo\r\n50\r\n1440\r\n1\r\n" +
                         std::to_string(node) + "\r\n");
    PtySession::Launch launch;
    launch.arguments = {"--system-dir",
                        dir.path,
                        "--module",
                        dir.path + "/QUIBE",
                        "--log",
                        dir.path + "/quibe.log",
                        "--node",
                        std::to_string(node),
                        "--upload-area",
                        "2",
                        "--idle-timeout",
                        "0",
                        "--dropfile",
                        drop,
                        "--charset",
                        "utf8",
                        "--",
                        "-a"};
    launch.stderrPath = dir.path + "/stderr" + std::to_string(node);
    if (clockRate != nullptr) {
      launch.environment.push_back(std::string("QUIBE_CLOCK_RATE=") + clockRate);
    }
    if (!config.empty()) {
      WriteBytes(dir.path + "/quibe-host.ini", config);
      launch.arguments.insert(launch.arguments.begin(), {"--config", dir.path + "/quibe-host.ini"});
    }
    return std::make_unique<PtySession>(launch);
  }
  void Upload(PtySession& caller, std::vector<std::string> files) {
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
    EXPECT_EQ(
        RunZmodemPeer(caller.Line(), run, [&](std::string_view bytes) { caller.Absorb(bytes); }),
        0);
  }
  bool WaitForScreen(PtySession& caller, std::string_view text) {
    return caller.WaitUntil([&] { return Contains(caller.Screen(), text); });
  }
  void Quit(PtySession& caller) {
    caller.Send("\r");
    ASSERT_TRUE(WaitForScreen(caller, "(Space)")) << caller.Screen();
    caller.Send("\x1b");
    EXPECT_EQ(caller.WaitForExit(10s), 0);
  }
};

// A name another area has (in any case) and bytes another area has (under any name) are
// refused, each saying which file; the index then holds what was placed, for the next caller.
TEST_F(UploadDuplicates, TheSameNameOrTheSameBytesAnywhereOnTheBoardAreRefused) {
  WriteBytes(callerFiles + "/DOOM.ZIP", "other bytes");
  WriteBytes(callerFiles + "/MYQUAKE.ZIP", "quake's bytes");
  WriteBytes(callerFiles + "/NEW.TXT", "new bytes");
  {
    auto caller = Start(1);
    Upload(*caller, {"DOOM.ZIP", "MYQUAKE.ZIP", "NEW.TXT"});
    ASSERT_TRUE(WaitForScreen(*caller, "Describe NEW.TXT:")) << caller->Screen() << Log();
    caller->Send("\r");
    ASSERT_TRUE(WaitForScreen(*caller, "NEW.TXT  9 bytes, thank you")) << caller->Screen();
    const std::string screen = caller->Screen();
    EXPECT_TRUE(Contains(screen, "DOOM.ZIP  refused: area 1 (Games) has a file of that name"))
        << screen;
    EXPECT_TRUE(Contains(screen, "MYQUAKE.ZIP  refused: the same file as QUAKE.ZIP in area 1"))
        << screen;
    EXPECT_TRUE(Contains(Log(), "MYQUAKE.ZIP refused: the same file as QUAKE.ZIP")) << Log();
    Quit(*caller);
  }
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "NEW.TXT\r\n");
  const std::string index = ReadBytes(dir.path + "/QUIBE.DUP");
  EXPECT_TRUE(index.starts_with("QUIBE-DUP 1\n")) << index;
  EXPECT_TRUE(Contains(index, "\t" + games + "\tQUAKE.ZIP\n")) << index;
  EXPECT_TRUE(index.ends_with("\t" + uploads + "\tNEW.TXT\n")) << index;

  WriteBytes(callerFiles + "/AGAIN.TXT", "new bytes");
  auto caller = Start(2);
  Upload(*caller, {"AGAIN.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "AGAIN.TXT  refused: the same file as NEW.TXT in area 2"))
      << caller->Screen() << Log();
  Quit(*caller);
}

// DupeCheck = name lets the same bytes in under another name; off lets in a name too.
TEST_F(UploadDuplicates, TheSysopChoosesWhichDuplicatesAreRefused) {
  WriteBytes(callerFiles + "/QUAKE2.ZIP", "quake's bytes");
  WriteBytes(callerFiles + "/quake.zip", "quake's bytes");
  auto caller = Start(1, "[Upload]\nDupeCheck = name\n");
  Upload(*caller, {"QUAKE2.ZIP", "quake.zip"});
  ASSERT_TRUE(WaitForScreen(*caller, "Describe QUAKE2.ZIP:")) << caller->Screen() << Log();
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "quake.zip  refused: area 1 (Games) has a file of that"))
      << caller->Screen();
  Quit(*caller);
  auto off = Start(1, "[Upload]\nDupeCheck = off\n");
  Upload(*off, {"quake.zip"});
  ASSERT_TRUE(WaitForScreen(*off, "Describe quake.zip:")) << off->Screen() << Log();
  off->Send("\r");
  ASSERT_TRUE(WaitForScreen(*off, "quake.zip  13 bytes, thank you")) << off->Screen();
  Quit(*off);
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "QUAKE2.ZIP\r\nquake.zip\r\n");
}

// Two callers on two nodes send the same bytes under two names, both pass the first look
// and describe them at once: the index's lock lets exactly one be placed.
TEST_F(UploadDuplicates, TwoNodesSendingTheSameBytesAtOncePlaceThemOnce) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string bytes = "round " + std::to_string(round) + "'s bytes";
    const std::string first = "ONE" + std::to_string(round) + ".TXT";
    const std::string second = "TWO" + std::to_string(round) + ".TXT";
    WriteBytes(callerFiles + "/" + first, bytes);
    WriteBytes(callerFiles + "/" + second, bytes);
    auto one = Start(1);
    auto two = Start(2);
    Upload(*one, {first});
    Upload(*two, {second});
    ASSERT_TRUE(WaitForScreen(*one, "Describe " + first + ":")) << one->Screen() << Log();
    ASSERT_TRUE(WaitForScreen(*two, "Describe " + second + ":")) << two->Screen() << Log();
    one->Send("\r");
    two->Send("\r");
    // The results screen whole: its prompt is drawn last.
    ASSERT_TRUE(WaitForScreen(*one, "to continue")) << one->Screen();
    ASSERT_TRUE(WaitForScreen(*two, "to continue")) << two->Screen();
    const bool onePlaced = Contains(one->Screen(), "thank you");
    const bool twoPlaced = Contains(two->Screen(), "thank you");
    EXPECT_NE(onePlaced, twoPlaced) << one->Screen() << two->Screen();
    PtySession& refused = onePlaced ? *two : *one;
    EXPECT_TRUE(
        Contains(refused.Screen(), "refused: the same file as " + (onePlaced ? first : second)))
        << refused.Screen();
    EXPECT_NE(FileExists(uploads + "/" + first), FileExists(uploads + "/" + second));
    Quit(*one);
    Quit(*two);
  }
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3) << listing;
}

// The index held locked by someone else is waited for within the listing's limit (on the
// session's clock), then the file is not kept and the caller told why.
TEST_F(UploadDuplicates, AnIndexLockedElsewhereIsWaitedForWithinTheLimit) {
  WriteBytes(dir.path + "/QUIBE.DUP", "QUIBE-DUP 1\n");
  WriteBytes(callerFiles + "/NEW.TXT", "new bytes");
  ReadLockHolder holder(dir.path + "/QUIBE.DUP");
  ASSERT_TRUE(holder.Holding());
  auto caller = Start(1, "", "100");  // the 30 seconds pass in a third of one
  Upload(*caller, {"NEW.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "Describe NEW.TXT:")) << caller->Screen() << Log();
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "NEW.TXT  not kept: the board's file index is in use"))
      << caller->Screen() << Log();
  EXPECT_TRUE(Contains(Log(), "locked elsewhere")) << Log();
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "");
  EXPECT_FALSE(FileExists(uploads + "/NEW.TXT"));
  Quit(*caller);
}

}  // namespace

}  // namespace quibe::testing
