// Placing an upload against a hostile co-user of the board's machine: a lock on the listing
// held for as long as he likes, and a file-size limit that stops the listing's line halfway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "terminal/transfers/area_upload.h"
#include "terminal/transfers/locked_listing.h"
#include "terminal/transfers/upload_staging.h"
#include "tests/host/read_lock_holder.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using testing::FileExists;
using testing::ReadBytes;
using testing::ReadLockHolder;
using testing::TempDir;
using testing::WriteBytes;

struct HungUp {};

class ListingLock : public ::testing::Test {
 protected:
  TempDir dir;
  std::string area = dir.path + "/area";
  std::string staging = StagingDirectory(dir.path, 1);
  StagingFolder folder;
  UploadTarget target{area, area + "/FILES.BBS"};
  const std::string listing = "OLD.ZIP      old\r\n";

  // A clock the test moves: a second further at every pause.
  std::chrono::milliseconds clock{0};
  int pauses = 0;

  void SetUp() override {
    mkdir(area.c_str(), 0755);
    std::string error;
    ASSERT_TRUE(folder.Open(staging, true, error)) << error;
    WriteBytes(target.listing, listing);
    WriteBytes(staging + "/NEW.ZIP", "zip bytes");
  }
  ListingWait Wait(std::function<void()> atPause = {}) {
    ListingWait wait;
    wait.now = [this] { return clock; };
    wait.pause = [this, atPause](std::chrono::milliseconds) {
      ++pauses;
      clock += 1s;
      if (atPause) atPause();
    };
    return wait;
  }
  PlaceResult Place(const ListingWait& wait, std::string& error) {
    return PlaceUpload(target, folder.Descriptor(), "NEW.ZIP", "NEW.ZIP", "A new file", error,
                       wait);
  }
  void ExpectNothingKept() {
    EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));
    EXPECT_EQ(ReadBytes(target.listing), listing);
  }
};

TEST_F(ListingLock, ALockHeldElsewhereIsWaitedForUntilTheLimitOnly) {
  ReadLockHolder holder(target.listing);
  ASSERT_TRUE(holder.Holding());
  std::string error;
  EXPECT_EQ(Place(Wait(), error), PlaceResult::Busy);
  EXPECT_EQ(clock, ListingWait().limit);  // tried on every step until the limit, then gave up
  EXPECT_EQ(pauses, 30);
  EXPECT_NE(error.find("locked elsewhere"), std::string::npos) << error;
  ExpectNothingKept();
}

TEST_F(ListingLock, ALockLetGoWithinTheLimitIsTaken) {
  ReadLockHolder holder(target.listing);
  ASSERT_TRUE(holder.Holding());
  std::string error;
  EXPECT_EQ(Place(Wait([&] {
                    if (pauses == 3) holder.LetGo();
                  }),
                  error),
            PlaceResult::Placed)
      << error;
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(ReadBytes(area + "/NEW.ZIP"), "zip bytes");
  EXPECT_EQ(ReadBytes(target.listing), listing + "NEW.ZIP      A new file\r\n");
}

// What the pause watches (the caller's line) ends the wait, and nothing is kept; the listing
// is not held afterwards either.
TEST_F(ListingLock, AHangupDuringTheWaitEndsItAndKeepsNothing) {
  {
    ReadLockHolder holder(target.listing);
    ASSERT_TRUE(holder.Holding());
    std::string error;
    EXPECT_THROW(Place(Wait([&] {
                         if (pauses == 2) throw HungUp{};
                       }),
                       error),
                 HungUp);
    ExpectNothingKept();
  }
  ReadLockHolder after(target.listing);
  EXPECT_TRUE(after.Holding());
}

// A process whose file-size limit lets the listing grow by only a few bytes, SIGXFSZ
// ignored as the host ignores it: the line stops halfway, and the listing must come back
// as it was.
TEST_F(ListingLock, ALineStoppedHalfwayLeavesTheListingAsItWas) {
  const std::string cases[] = {
      listing,
      listing + "\x1a",  // the line goes before the mark, which moves
      listing + "\x1a" + std::string(40, 'S'),
  };
  for (const std::string& before : cases) {
    SCOPED_TRACE(before);
    WriteBytes(target.listing, before);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlim_t size = before.size() + 5;
      const struct rlimit limit = {size, size};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      _exit(static_cast<int>(Place(ListingWait(), error)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(PlaceResult::Failed));
    EXPECT_EQ(ReadBytes(target.listing), before);
    EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));
  }
}

}  // namespace

}  // namespace quibe::terminal
