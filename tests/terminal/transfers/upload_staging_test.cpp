// The node's staging folder: made and checked as quibe's own, held open and used by its
// descriptor, emptied without following a link, and a co-user who can write the system
// directory and swaps its levels meanwhile never has anything deleted, read or placed for him.
#include "terminal/transfers/upload_staging.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/line/program_runner.h"
#include "terminal/transfers/area_upload.h"
#include "tests/host/co_user.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

mode_t ModeOf(const std::string& path) {
  struct stat about = {};
  return lstat(path.c_str(), &about) == 0 ? about.st_mode : 0;
}

// A file of that name anywhere under root but in the folders named: the first one's path.
// Folders renamed meanwhile are passed over.
std::string CopiesOutside(const std::string& root, const std::vector<std::string>& besides,
                          const std::string& name) {
  std::error_code error;
  const std::filesystem::recursive_directory_iterator end;
  for (std::filesystem::recursive_directory_iterator entry(root, error); entry != end;
       entry.increment(error)) {
    const std::string found = entry->path().string();
    bool beside = false;
    for (const std::string& folder : besides) beside = beside || found.rfind(folder + "/", 0) == 0;
    if (!beside && entry->path().filename() == name) return found;
  }
  return "";
}

class Staging : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = StagingDirectory(dir.path, 2);
  StagingFolder folder;
};

TEST_F(Staging, TheNodesOwnFolderIsMadeReadAndEmptiedWithoutFollowingLinks) {
  EXPECT_EQ(path, dir.path + "/QUIBE.UPL/NODE2");
  std::string error;
  EXPECT_FALSE(folder.Open(path, false, error));  // nothing there to open, and no fault
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_TRUE(folder.Open(path, true, error)) << error;
  EXPECT_EQ(ModeOf(dir.path + "/QUIBE.UPL") & 07777, 0700u);
  EXPECT_EQ(ModeOf(path) & 07777, 0700u);

  mkdir((dir.path + "/outside").c_str(), 0755);
  WriteBytes(dir.path + "/outside/keep.txt", "outside");
  WriteBytes(path + "/A.ZIP", "12345");
  WriteBytes(path + "/B.ZIP", "1");
  symlink((dir.path + "/outside/keep.txt").c_str(), (path + "/LINK.ZIP").c_str());
  symlink((dir.path + "/outside").c_str(), (path + "/LINKED").c_str());
  mkdir((path + "/sub").c_str(), 0700);
  mkdir((path + "/sub/deeper").c_str(), 0700);
  WriteBytes(path + "/sub/deeper/C.ZIP", "in a tree");
  symlink((dir.path + "/outside").c_str(), (path + "/sub/deeper/LINKED").c_str());
  const std::vector<StagedFile> files = folder.Files();
  // The links are no uploads, and the folders are not files; a file in a folder (rz was
  // sent a name with a path) is one, by its path, and counts towards the limits.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "A.ZIP");
  EXPECT_EQ(files[0].size, 5u);
  EXPECT_EQ(files[1].name, "B.ZIP");
  EXPECT_EQ(files[2].name, "sub/deeper/C.ZIP");
  EXPECT_EQ(folder.Measure().total, 15u);
  EXPECT_EQ(folder.Measure().largest, 9u);

  // Found by its descriptor, not its path: renamed aside, it is still the one emptied.
  ASSERT_EQ(rename(path.c_str(), (dir.path + "/QUIBE.UPL/ASIDE").c_str()), 0);
  folder.Empty();
  EXPECT_TRUE(folder.Files().empty());
  EXPECT_FALSE(FileExists(dir.path + "/QUIBE.UPL/ASIDE/sub"));
  EXPECT_FALSE(FileExists(dir.path + "/QUIBE.UPL/ASIDE/LINKED"));
  EXPECT_EQ(ReadBytes(dir.path + "/outside/keep.txt"), "outside");

  // What is left in it when it goes goes with it.
  WriteBytes(dir.path + "/QUIBE.UPL/ASIDE/LEFT.ZIP", "left");
  {
    StagingFolder gone;
    ASSERT_TRUE(gone.Open(dir.path + "/QUIBE.UPL/ASIDE", false, error)) << error;
    WriteBytes(dir.path + "/QUIBE.UPL/ASIDE/LATER.ZIP", "later");
  }
  EXPECT_FALSE(FileExists(dir.path + "/QUIBE.UPL/ASIDE/LATER.ZIP"));
}

TEST_F(Staging, ALevelThatIsALinkOrAFileIsRefusedAboveTheNodeAndReplacedAtIt) {
  mkdir((dir.path + "/elsewhere").c_str(), 0700);
  mkdir((dir.path + "/elsewhere/NODE2").c_str(), 0700);
  WriteBytes(dir.path + "/elsewhere/NODE2/KEEP.TXT", "kept");
  std::string error;
  ASSERT_EQ(symlink((dir.path + "/elsewhere").c_str(), (dir.path + "/QUIBE.UPL").c_str()), 0);
  EXPECT_FALSE(folder.Open(path, true, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir.path + "/elsewhere/NODE2/KEEP.TXT"), "kept");

  unlink((dir.path + "/QUIBE.UPL").c_str());
  WriteBytes(dir.path + "/QUIBE.UPL", "a file");
  EXPECT_FALSE(folder.Open(path, true, error));

  unlink((dir.path + "/QUIBE.UPL").c_str());
  mkdir((dir.path + "/QUIBE.UPL").c_str(), 0700);
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    if (link) {
      ASSERT_EQ(symlink((dir.path + "/elsewhere/NODE2").c_str(), path.c_str()), 0);
    } else {
      WriteBytes(path, "a file");
    }
    ASSERT_TRUE(folder.Open(path, true, error)) << error;
    EXPECT_TRUE(S_ISDIR(ModeOf(path)));
    EXPECT_EQ(ReadBytes(dir.path + "/elsewhere/NODE2/KEEP.TXT"), "kept");
    rmdir(path.c_str());
  }
}

TEST_F(Staging, OnlyARegularFileIsPlacedAndWithTheBoardsModeAndTheTimeNow) {
  const std::string area = dir.path + "/area";
  mkdir(area.c_str(), 0755);
  const UploadTarget target{area, area + "/FILES.BBS"};
  std::string error;
  ASSERT_TRUE(folder.Open(path, true, error)) << error;
  const mode_t mask = umask(0);
  umask(mask);
  WriteBytes(dir.path + "/secret", "not the caller's");

  WriteBytes(path + "/SETUID.BIN", "a caller's program");
  ASSERT_EQ(chmod((path + "/SETUID.BIN").c_str(), 06777), 0);
  const struct timespec future[2] = {{4070908800, 0}, {4070908800, 0}};  // 2099-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, (path + "/SETUID.BIN").c_str(), future, 0), 0);
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(PlaceUpload(target, folder.Descriptor(), "SETUID.BIN", "SETUID.BIN", "d", error),
            PlaceResult::Placed)
      << error;
  struct stat placed = {};
  ASSERT_EQ(stat((area + "/SETUID.BIN").c_str(), &placed), 0);
  EXPECT_EQ(placed.st_mode & 07777, 0644 & ~mask) << std::oct << placed.st_mode;
  // time() and the file system's clock may stand a second apart: a second either way is
  // still now, and nowhere near the sender's 2099.
  EXPECT_GE(placed.st_mtime, before - 1);
  EXPECT_LE(placed.st_mtime, std::time(nullptr) + 1);

  // A link, a folder or a FIFO in the staging folder is no file to place (and nothing waits
  // for a FIFO's writer).
  ASSERT_EQ(symlink((dir.path + "/secret").c_str(), (path + "/LINK.TXT").c_str()), 0);
  ASSERT_EQ(mkdir((path + "/FOLDER").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((path + "/FIFO").c_str(), 0600), 0);
  for (const char* name : {"LINK.TXT", "FOLDER", "FIFO", "MISSING"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PlaceUpload(target, folder.Descriptor(), name, name, "d", error),
              PlaceResult::Failed);
    EXPECT_FALSE(FileExists(area + "/" + name));
  }
  EXPECT_EQ(ReadBytes(target.listing), "SETUID.BIN   d\r\n");
}

// A co-user (nobody) who can write the system directory, with no sticky bit on it, keeps
// putting folders of his own in place of quibe's QUIBE.UPL (its NODE2 a link to a root-only
// folder, or a folder of his) and putting quibe's back, while sessions open the staging
// folder, empty it, have a program write the caller's file in it, and place what came.
TEST(StagingSwapped, ACoUserSwappingTheFolderGetsNothingDeletedReadOrPlaced) {
  if (!testing::CanActAsCoUser()) GTEST_SKIP() << "only root can act as another user";
  constexpr int Rounds = 300;
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  const std::string path = StagingDirectory(dir.path, 2);
  const std::string victim = dir.path + "/victim";
  mkdir(victim.c_str(), 0700);
  mkdir((victim + "/tree").c_str(), 0700);
  WriteBytes(victim + "/MINE.TXT", "root's secret");
  WriteBytes(victim + "/tree/DEEP.TXT", "root's deep file");
  struct stat secret = {};
  ASSERT_EQ(stat((victim + "/MINE.TXT").c_str(), &secret), 0);
  const std::string area = dir.path + "/area";
  mkdir(area.c_str(), 0755);
  const UploadTarget target{area, area + "/FILES.BBS"};
  const std::string caller = "the caller's own";

  const std::string staging = dir.path + "/QUIBE.UPL";
  const std::string linked = dir.path + "/LINKED";
  const std::string own = dir.path + "/OWN";
  testing::CoUser swapper([&] {
    for (unsigned turn = 0;; ++turn) {
      mkdir(linked.c_str(), 0777);
      symlink(victim.c_str(), (linked + "/NODE2").c_str());
      mkdir(own.c_str(), 0777);
      mkdir((own + "/NODE2").c_str(), 0777);
      const std::string& mine = turn % 2 == 0 ? linked : own;
      const std::string aside = dir.path + "/ASIDE" + std::to_string(turn);
      rename(staging.c_str(), aside.c_str());
      rename(mine.c_str(), staging.c_str());
      rename(staging.c_str(), mine.c_str());
      rename(aside.c_str(), staging.c_str());
    }
    return 0;
  });

  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int round = 0; round < Rounds; ++round) {
    // A session: its staging folder is emptied when it goes, before anything is looked at.
    std::string error;
    if (StagingFolder folder; folder.Open(path, true, error)) {
      ProgramRun receive;
      receive.words = {"/bin/sh", "-c", "printf %s \"$0\" > MINE.TXT", caller};
      receive.input = nothing;
      receive.output = nothing;
      receive.workingDirectoryFd = folder.Descriptor();
      RunProgram(receive);
      for (const StagedFile& file : folder.Files()) {
        PlaceUpload(target, folder.Descriptor(), file.name, file.name, "d", error);
      }
    }
    struct stat placed = {};
    if (stat((area + "/MINE.TXT").c_str(), &placed) == 0) {
      ASSERT_NE(placed.st_ino, secret.st_ino) << "round " << round;
      ASSERT_EQ(ReadBytes(area + "/MINE.TXT"), caller) << "round " << round;
      unlink((area + "/MINE.TXT").c_str());
    }
    unlink(target.listing.c_str());
    ASSERT_EQ(ReadBytes(victim + "/MINE.TXT"), "root's secret") << "round " << round;
    ASSERT_EQ(ReadBytes(victim + "/tree/DEEP.TXT"), "root's deep file") << "round " << round;
    ASSERT_EQ(CopiesOutside(dir.path, {victim, area}, "MINE.TXT"), "") << "round " << round;
  }
  close(nothing);
  swapper.Stop();
  EXPECT_EQ(CopiesOutside(dir.path, {victim, area}, "MINE.TXT"), "");
}

}  // namespace

}  // namespace quibe::terminal
