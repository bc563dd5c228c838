// Files planted or grown by someone else against the real program: no file written through a
// link or into another user's file, no open that blocks, no file that costs memory without
// bound, and no write that fails in silence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "board/board_description.h"
#include "tests/host/sparse_file.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

// The highest resident memory of a process so far, in KiB.
long PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The prefix is six characters long, so substr(6) starts at the padding; stol skips that and
    // stops at the unit. A line reading "VmHWM:     5120 kB" gives 5120.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Gives "" when readlink fails, which it does for a regular file as well as for a missing one.
// That makes an empty answer usable as "this path is not a link". readlink adds no terminating
// NUL, so the string is built from the returned length.
std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// A board is built afresh for every test, before the test body runs. Whatever a test plants in dir
// must be there before it calls Start, since the program gets that directory on its command line.
class HostileFiles : public ::testing::Test {
 protected:
  TempDir dir;    // the board: system directory and module
  TempDir other;  // another user's place
  std::string LogPath() const { return dir.path + "/quibe.log"; }
  // Start passes "--node 1", and this is the path the tests expect the program to use for that
  // node.
  std::string Activity() const { return dir.path + "/USERDOES.1"; }

  void SetUp() override {
    std::string error;
    const std::string description = ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini");
    ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", dir.path, error)) << error;
  }

  // Returns without waiting for the screen, so it also suits runs that are expected to end during
  // start-up. Extra arguments go after the fixed ones, and stderr goes to a file that Stderr()
  // reads back.
  std::unique_ptr<PtySession> Start(std::vector<std::string> more = {}) {
    PtySession::Launch launch;
    launch.arguments = {"--system-dir", dir.path, "--module", dir.path + "/QUIBE",
                        "--charset",    "utf8",   "--node",   "1"};
    launch.arguments.insert(launch.arguments.end(), more.begin(), more.end());
    launch.stderrPath = dir.path + "/stderr";
    return std::make_unique<PtySession>(launch);
  }
  // The final order is the fixed arguments, --log, the caller's own, then "-- -u". Anything passed
  // in more therefore stands before the "--". The wait is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value.
  std::unique_ptr<PtySession> StartAtGroups(std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--log", LogPath()});
    more.insert(more.end(), {"--", "-u"});
    auto session = Start(more);
    EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
    return session;
  }
  std::string Stderr() const { return ReadBytes(dir.path + "/stderr"); }
};

TEST_F(HostileFiles, AFilePlantedAsTheActivityFileIsNeitherWrittenNorRemoved) {
  const std::string secret = other.path + "/root-only";
  WriteBytes(secret, "root only\n");
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string leftAt;  // where nothing may appear
  } cases[] = {
      {"a link to a root-only file", [&] { symlink(secret.c_str(), Activity().c_str()); }, ""},
      {"a dangling link", [&] { symlink((other.path + "/made").c_str(), Activity().c_str()); },
       other.path + "/made"},
      {"a hard link to a root-only file", [&] { link(secret.c_str(), Activity().c_str()); }, ""},
      {"another user's file",
       [&] {
         WriteBytes(Activity(), "theirs");
         chown(Activity().c_str(), 65534, 65534);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A "refused" line left by the previous case would otherwise satisfy the check for this one.
    std::remove(LogPath().c_str());
    c.plant();
    struct stat before = {};
    // lstat looks at the link itself. stat would follow it, and would fail outright for the
    // dangling one.
    ASSERT_EQ(lstat(Activity().c_str(), &before), 0);
    auto session = StartAtGroups();
    session->Send("\x1b");
    EXPECT_EQ(session->WaitForExit(10s), 0);
    EXPECT_EQ(ReadBytes(secret), "root only\n");
    if (!c.leftAt.empty()) {
      EXPECT_FALSE(FileExists(c.leftAt)) << "created through the link";
    }
    struct stat after = {};
    EXPECT_EQ(lstat(Activity().c_str(), &after), 0) << "what was planted is gone";
    // Still being there is not enough: a file removed and made anew under the same name would
    // normally show another inode number.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_NE(ReadBytes(LogPath()).find("\"event\":\"refused\",\"file\":\"" + Activity() + "\""),
              std::string::npos)
        << ReadBytes(LogPath());
    // symlink and link both fail when the name already exists, so the path must be free before the
    // next case plants its file.
    std::remove(Activity().c_str());
  }
}

TEST_F(HostileFiles, TheResultFileReplacesALinkAndTheLogRefusesOne) {
  const std::string secret = other.path + "/root-only";
  WriteBytes(secret, "root only\n");
  const std::string result = dir.path + "/choice";
  symlink(secret.c_str(), result.c_str());
  auto session = StartAtGroups({"--result", result});
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  EXPECT_EQ(ReadBytes(secret), "root only\n");
  // An empty target together with the content found below shows that a regular file now stands
  // where the link was, while the link's old target kept its text.
  EXPECT_EQ(LinkTarget(result), "") << "the result was written through the link";
  EXPECT_NE(ReadBytes(result).find("FileArea="), std::string::npos) << ReadBytes(result);

  const std::string log = dir.path + "/linked.log";
  symlink(secret.c_str(), log.c_str());
  // Start rather than StartAtGroups: the program is to refuse this log and exit with 2, so the
  // group prompt would never come.
  auto refused = Start({"--log", log});
  EXPECT_EQ(refused->WaitForExit(10s), 2);
  EXPECT_EQ(ReadBytes(secret), "root only\n");
  EXPECT_NE(Stderr().find("--log: cannot write " + log + ": a symbolic link"), std::string::npos)
      << Stderr();
}

// A FIFO never opens for a reader until someone writes; a device such as /dev/zero never
// ends. Neither is a file of the board's: each is not there.
TEST_F(HostileFiles, AFifoSettingsFileIsNotThereAndOneSignalEndsTheSession) {
  ASSERT_EQ(mkfifo((dir.path + "/QUIBE.INI").c_str(), 0644), 0);
  auto session = StartAtGroups();
  // The prompt has been reached by now, so the FIFO did not hold up start-up. A single signal must
  // be enough to end the session, log the reason, remove the activity file and restore the
  // terminal's local modes.
  session->Signal(SIGTERM);
  EXPECT_EQ(session->WaitForExit(10s), 1);
  EXPECT_NE(ReadBytes(LogPath()).find("\"reason\":\"signal\""), std::string::npos);
  EXPECT_FALSE(FileExists(Activity()));
  EXPECT_EQ(session->Modes().c_lflag, session->ModesAtStart().c_lflag);
}

TEST_F(HostileFiles, AFifoCatalogueFileIsNotThereAtOnce) {
  // SetUp may have built this file, and mkfifo fails on a name that exists.
  std::remove((dir.path + "/FGROUPS.PB").c_str());
  ASSERT_EQ(mkfifo((dir.path + "/FGROUPS.PB").c_str(), 0644), 0);
  auto session = Start({"--log", LogPath()});
  EXPECT_EQ(session->WaitForExit(10s), 3);
  EXPECT_NE(Stderr().find("cannot open " + dir.path + "/FGROUPS.PB: not a regular file"),
            std::string::npos)
      << Stderr();
  EXPECT_NE(ReadBytes(LogPath()).find("\"reason\":\"no-catalogue\""), std::string::npos);
}

TEST_F(HostileFiles, AHelpFileLinkedToADeviceIsNotThere) {
  symlink("/dev/zero", (dir.path + "/QUIBE.HLP").c_str());
  auto session = StartAtGroups();
  session->Send("h");
  EXPECT_TRUE(session->WaitForText(24, "QUIBE.HLP is not there.")) << session->Screen();
  // Must be asked while the session is running, since the figure comes from the process's entry in
  // /proc. The bound is 262144 KiB, or 256 MiB; reading an endless device into memory would pass
  // it.
  EXPECT_LT(PeakMemory(session->Pid()), 256 * 1024);
  session->Send("\r");
  EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

// The old host read such files whole into memory, twice for the settings.
TEST_F(HostileFiles, HugeSettingsAndHelpFilesCostNoMemoryOfTheirSize) {
  // 300 shifted left by 20 is 314572800 bytes, or 300 MiB.
  constexpr long Huge = 300L << 20;
  // Every section the module asks for comes first, so each lookup ends early; what follows is
  // a sparse tail of zeros.
  const std::string settings = dir.path + "/QUIBE.INI";
  WriteBytes(settings,
             "[Keyword]\n[Filename]\n[List]\n[Send]\n[Receive]\n[EditTags]\n[Colors]\n[Junk]\n");
  // Growing a file with truncate makes it read as zeros up to the new size without writing them,
  // so the test needs little real disk space.
  ASSERT_EQ(truncate(settings.c_str(), Huge), 0);
  // A help file of many pages, ending in a long tail without a line end.
  const std::string help = dir.path + "/QUIBE.HLP";
  std::string page;
  // 23 rows fill the screen above row 24, where the prompt stands. Ten rows of 12 bytes and
  // thirteen of 13 make 289 bytes a page, so the 1000 copies come to 289000 bytes before the tail
  // begins.
  for (int row = 0; row < 23; ++row) page += "help row " + std::to_string(row) + "\r\n";
  std::string text;
  for (int copy = 0; copy < 1000; ++copy) text += page;
  WriteBytes(help, text);
  ASSERT_EQ(truncate(help.c_str(), Huge), 0);

  auto session = StartAtGroups();
  session->Send("h");
  ASSERT_TRUE(session->WaitUntil(
      [&] { return session->Screen().find("help row 0") != std::string::npos; }, 60s))
      << session->Screen();
  EXPECT_NE(session->Row(24).find("(1/"), std::string::npos) << session->Row(24);
  session->Send("\r");  // the next page is read from the file
  EXPECT_TRUE(session->WaitForText(24, "(2/")) << session->Screen();
  // 153600 KiB is half the size of either file, so holding even one of them whole in memory fails
  // here.
  EXPECT_LT(PeakMemory(session->Pid()), 150 * 1024) << "KiB at most, for files of 300 MiB";
  session->Send("q");
  EXPECT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

// The bytes a process has read so far, from files and the terminal alike.
long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string line;
  while (std::getline(io, line)) {
    if (line.rfind("rchar:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The old host streamed the whole settings file for each of the module's lookups: a key past
// its first MiB cost a pass over a file of any size, 25 times before the first screen. Only
// the first MiB is read now, and what lies past it is not there.
TEST_F(HostileFiles, ASettingsFileIsReadToItsFirstMebibyteOnly) {
  constexpr off_t Size = off_t{64} << 20;
  constexpr off_t Mebibyte = off_t{1} << 20;
  const std::string inside = "\n[List]\nFunction = 40\n";  // ends where the first MiB ends
  const std::string settings = dir.path + "/QUIBE.INI";
  MakeSparseFile(settings, Size,
                 {{Mebibyte - static_cast<off_t>(inside.size()), inside},
                  {Size / 2, "\nData = /PAST\n[Colors]\nBracket = 1\n"}});
  auto session = StartAtGroups();
  EXPECT_LT(BytesRead(session->Pid()), Size) << "the first screen read the whole file";
  session->Send("\x1b[B\r");  // group 2, its first area on the bar
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("\r");  // the listing: the function from inside the first MiB, no Data
  ASSERT_TRUE(session->WaitForText(1, "Menu function 40")) << session->Screen();
  EXPECT_EQ(session->Row(1).find("(menu function 40)"), std::string::npos) << session->Row(1);
  EXPECT_NE(session->Screen().find("asked for it with \"1\""), std::string::npos)
      << session->Screen();
  EXPECT_EQ(session->Screen().find("/PAST"), std::string::npos) << session->Screen();
  EXPECT_LT(BytesRead(session->Pid()), Size);
  session->Send("\r");
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  session->Send("\x1b\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  const std::string log = ReadBytes(LogPath());
  EXPECT_EQ(Count(log, "\"note\":\"" + settings +
                           " is larger than 1 MiB: only its first 1 MiB is read\""),
            1u)
      << log;
}

// A help file is shown to its first 16 MiB, its pages counted in them; a row just inside
// them is the last page's, and one past them is not shown.
TEST_F(HostileFiles, AHelpFileIsShownToItsFirstSixteenMebibytes) {
  constexpr off_t Size = off_t{64} << 20;
  constexpr off_t Shown = off_t{16} << 20;
  std::string page;
  for (int row = 0; row < 23; ++row) page += "help row " + std::to_string(row) + "\r\n";
  const std::string inside = "\r\nthe last row shown\r\n";
  const std::string help = dir.path + "/QUIBE.HLP";
  MakeSparseFile(help, Size,
                 {{0, page},
                  {Shown - static_cast<off_t>(inside.size()), inside},
                  {Size / 2, "\r\nnot shown\r\n"}});
  auto session = StartAtGroups();
  session->Send("h");
  ASSERT_TRUE(session->WaitForText(24, "(1/2)")) << session->Screen();
  EXPECT_NE(session->Screen().find("help row 0"), std::string::npos) << session->Screen();
  EXPECT_LT(BytesRead(session->Pid()), Size) << "the help's pages were counted in all of it";
  session->Send("\r");  // the last page
  ASSERT_TRUE(session->WaitForText(1, "the last row shown")) << session->Screen();
  ASSERT_TRUE(session->WaitForText(24, "Press (Enter) to continue")) << session->Screen();
  EXPECT_EQ(session->Screen().find("not shown"), std::string::npos) << session->Screen();
  session->Send("\r");
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("h");  // shown again, and said once
  ASSERT_TRUE(session->WaitForText(24, "(1/2)")) << session->Screen();
  session->Send("q");
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  const std::string log = ReadBytes(LogPath());
  EXPECT_EQ(Count(log, "\"function\":45,\"note\":\"" + help +
                           " is larger than 16 MiB: only its first 16 MiB is read\""),
            1u)
      << log;
}

// A small tmpfs stands for a full disk; mounting one needs the right to, and the test is
// skipped without it.
class FullDisk : public HostileFiles {
 protected:
  TempDir disk;
  // GoogleTest calls TearDown even after SetUp has skipped the test, so this flag keeps it from
  // unmounting something that was never mounted.
  bool mounted = false;
  void SetUp() override {
    HostileFiles::SetUp();
    if (mount("tmpfs", disk.path.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    // MNT_DETACH takes the mount out of the tree at once, even if a process still has a file open
    // on it. A plain unmount would fail as busy.
    if (mounted) umount2(disk.path.c_str(), MNT_DETACH);
  }
  // Writes until the disk takes no more: at 4096 bytes a block, 64 KiB is used up after at most 16
  // blocks. Removing the filler gives the space back.
  void Fill() {
    const int fd = open((disk.path + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }
};

TEST_F(FullDisk, AResultFileThatCannotBeWrittenIsAStatusOfItsOwn) {
  const std::string result = disk.path + "/choice";
  const std::string log = disk.path + "/quibe.log";
  Fill();
  // Both the result and the log lie on the full disk, while stderr goes to dir, where the
  // complaints can still be written and read. StartAtGroups would not do, as it puts the log in
  // dir.
  auto session = Start({"--result", result, "--log", log, "--", "-u"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 4);
  EXPECT_NE(Stderr().find("cannot write the result file " + result), std::string::npos) << Stderr();
  const std::string lost = "--log: cannot write " + log;
  // This has to be an ASSERT. If the text were missing, find would return npos, npos + 1 would
  // wrap to 0, and the "said once" check below would pass for a message never printed.
  ASSERT_NE(Stderr().find(lost), std::string::npos) << Stderr();
  EXPECT_EQ(Stderr().find(lost, Stderr().find(lost) + 1), std::string::npos) << "said once";
  EXPECT_EQ(ReadBytes(result).find("FileArea="), std::string::npos);
}

TEST_F(FullDisk, LinesLostWhileTheDiskWasFullAreCountedWhenTheLogComesBack) {
  const std::string log = disk.path + "/quibe.log";
  Fill();
  auto session = Start({"--log", log, "--", "-u"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  // The prompt has been seen, so the start line has already been lost to the full disk. Freeing
  // the space only now lets the end line through, and that line must report exactly the one that
  // was lost.
  std::remove((disk.path + "/filler").c_str());
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  const std::string logged = ReadBytes(log);
  EXPECT_EQ(logged.find("\"event\":\"start\""), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"event\":\"end\",\"reason\":\"normal\""), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"lost_lines\":1"), std::string::npos) << logged;
}

TEST_F(HostileFiles, AMessageAboutADropFileShowsItsControlBytesEscaped) {
  const std::string door32 = dir.path + "/DOOR32.SYS";
  // The ninth line carries a sequence that sets the terminal's title and another that clears the
  // screen. Printed raw in an error message, they would act on the terminal of whoever reads it.
  WriteBytes(door32,
             "0\r\n0\r\n0\r\nBBS\r\n1\r\nA\r\nB\r\n10\r\n\x1b]0;pwned\x07\x1b[2J\r\n1\r\n1\r\n");
  auto session = Start({"--dropfile", door32});
  EXPECT_EQ(session->WaitForExit(10s), 2);
  // The doubled backslashes stand for single ones in the output: each control byte must appear as
  // four visible characters, such as \x1b.
  EXPECT_NE(Stderr().find("'\\x1b]0;pwned\\x07\\x1b[2J'"), std::string::npos) << Stderr();
  EXPECT_EQ(Stderr().find('\x1b'), std::string::npos) << "an escape byte reached stderr";
}

}  // namespace

}  // namespace quibe::testing
