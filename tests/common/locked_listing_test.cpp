// The listing's lock as every writer of a listing takes it, against a listing replaced under
// its name (as an import replaces it) while another writer waits for its lock.
#include "common/locked_listing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/read_lock_holder.h"
#include "tests/host/temp_dir.h"

namespace quibe::common {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::ReadLockHolder;
using testing::TempDir;
using testing::WriteBytes;

class ListingLockProtocol : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.path + "/FILES1.BBS";
  std::chrono::milliseconds clock{0};
  int pauses = 0;

  void SetUp() override { WriteBytes(path, "OLD.ZIP old\r\n"); }

  // A clock the test moves, a second at every pause, which then does what the test says.
  ListingWait Wait(std::function<void()> atPause) {
    ListingWait wait;
    wait.now = [this] { return clock; };
    wait.pause = [this, atPause](std::chrono::milliseconds) {
      ++pauses;
      clock += 1s;
      atPause();
    };
    return wait;
  }
};

// Another writer holds the old file's lock while a new file is renamed over its name: once
// the old lock goes, the waiter locks the file the name holds now and reads that one, so what
// it writes lands in the listing callers read.
TEST_F(ListingLockProtocol, AListingReplacedWhileWaitingIsLockedAnew) {
  ReadLockHolder holder(path);
  ASSERT_TRUE(holder.Holding());
  std::string error;
  LockedListing listing(path, Wait([&] {
                          if (pauses != 2) return;
                          WriteBytes(path + ".new", "NEW.ZIP new\r\n");
                          ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
                          holder.LetGo();
                        }),
                        error);
  ASSERT_EQ(listing.state(), LockedListing::State::Locked) << error;
  EXPECT_EQ(listing.Bytes(), "NEW.ZIP new\r\n");
  ASSERT_TRUE(listing.Insert(listing.Bytes().size(), "ADD.ZIP added\r\n", error)) << error;
  // Held on the file the name holds: another process cannot lock it meanwhile. (Asked first:
  // this process closing any other descriptor of the file, as ReadBytes does, lets it go.)
  ReadLockHolder other(path);
  EXPECT_FALSE(other.Holding());
  EXPECT_EQ(ReadBytes(path), "NEW.ZIP new\r\nADD.ZIP added\r\n");
}

// Replace puts a new file under the name, whole, and lets the lock go; it cannot write twice.
TEST_F(ListingLockProtocol, ReplaceRenamesANewFileOverTheListing) {
  struct stat before = {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  std::string error;
  LockedListing listing(path, Wait([] {}), error);
  ASSERT_EQ(listing.state(), LockedListing::State::Locked) << error;
  ASSERT_TRUE(listing.Replace("NEW.ZIP new\r\n", error)) << error;
  EXPECT_EQ(listing.state(), LockedListing::State::Replaced);
  EXPECT_EQ(ReadBytes(path), "NEW.ZIP new\r\n");
  struct stat after = {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_FALSE(listing.Insert(0, "X\r\n", error));
  EXPECT_FALSE(listing.Replace("X\r\n", error));
  EXPECT_EQ(ReadBytes(path), "NEW.ZIP new\r\n");
  ReadLockHolder other(path);
  EXPECT_TRUE(other.Holding());  // let go
  EXPECT_EQ(pauses, 0);
}

// A listing past the reader's limit is not taken in part: nothing of it is kept, the lock
// goes at once, and the file is left as it was.
TEST_F(ListingLockProtocol, AListingLongerThanItsLimitIsRefusedWhole) {
  WriteBytes(path, std::string(100000, 'x'));
  std::string error;
  LockedListing listing(path, Wait([] {}), error, 99999);
  EXPECT_EQ(listing.state(), LockedListing::State::TooLong);
  EXPECT_EQ(error, path + ": longer than 99999 bytes");
  EXPECT_EQ(listing.Bytes(), "");
  EXPECT_FALSE(listing.Insert(0, "X\r\n", error));
  ReadLockHolder other(path);
  EXPECT_TRUE(other.Holding());  // let go
  other.LetGo();
  EXPECT_EQ(ReadBytes(path), std::string(100000, 'x'));

  LockedListing whole(path, Wait([] {}), error, 100000);
  ASSERT_EQ(whole.state(), LockedListing::State::Locked) << error;
  EXPECT_EQ(whole.Bytes().size(), 100000u);
}

// A FIFO planted under the listing's name is refused at once: its read would never end.
TEST_F(ListingLockProtocol, AFifoUnderTheNameIsRefusedWithoutWaiting) {
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);  // a read of the FIFO would hold it: the test fails instead of hanging
    std::string error;
    LockedListing listing(path, ListingWait{}, error);
    _exit(listing.state() == LockedListing::State::Failed && error == path + ": not a regular file"
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A new listing that cannot be written whole (a file-size limit, as a full disk) leaves the
// old one as it was, still locked, and nothing beside it.
TEST_F(ListingLockProtocol, AReplacementStoppedHalfwayLeavesTheListingAsItWas) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    LockedListing listing(path, ListingWait{}, error);
    if (listing.state() != LockedListing::State::Locked) _exit(2);
    if (listing.Replace(std::string(200, 'x'), error)) _exit(3);
    if (listing.state() != LockedListing::State::Locked || error.find(path) != 0) _exit(4);
    ReadLockHolder other(path);  // asked before anything here opens the listing again
    _exit(other.Holding() ? 5 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(path), "OLD.ZIP old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"FILES1.BBS"});
}

}  // namespace
}  // namespace quibe::common
