// Duplicates of the board's files refused as they are uploaded, through the real quibe and
// the caller's real sz: by name in any area, by content through the board's index, and two
// nodes sending the same file at once placing it once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/transfers/dupe_index.h"
#include "terminal/transfers/file_hash.h"
#include "tests/host/read_lock_holder.h"
#include "tests/terminal/program/upload_caller.h"

namespace quibe::testing {

namespace {

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Games\ngroups = 1\nfiles = games\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

class UploadDuplicates : public UploadCallerTest {
 protected:
  UploadDuplicates() : UploadCallerTest(Board, 2) {}
  std::string games = dir.path + "/games";

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UploadCallerTest::SetUp());
    mkdir(games.c_str(), 0755);
    WriteBytes(games + "/FILES.BBS", "doom.zip     Doom\r\nQUAKE.ZIP    Quake\r\n");
    WriteBytes(games + "/doom.zip", "doom's bytes");
    WriteBytes(games + "/QUAKE.ZIP", "quake's bytes");
    WriteBytes(uploads + "/FILES.BBS", "");
  }
  std::unique_ptr<PtySession> Start(int node, const std::string& config = "",
                                    const char* clockRate = nullptr) {
    Caller caller;
    caller.node = node;
    caller.config = config;
    caller.clockRate = clockRate;
    return StartCaller(caller);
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

// Grows the index past the most that is read, sparse, with a line for a file of the board's
// past that point: an index read in part would let that duplicate in.
void GrowPastTheLimit(const std::string& index, const std::string& line) {
  const int fd = open(index.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  const off_t end = static_cast<off_t>(terminal::LongestDupeIndex) + 4096;
  ASSERT_EQ(ftruncate(fd, end), 0);
  ASSERT_EQ(pwrite(fd, line.data(), line.size(), end), static_cast<ssize_t>(line.size()));
  close(fd);
}

// An index longer than is ever read refuses the upload as the index's fault, whether it was
// so before the upload or grew while the caller described his file, and the rest of the
// batch with it; the index is left as it was.
TEST_F(UploadDuplicates, AnIndexPastItsLimitRefusesUploadsInsteadOfReadingAPart) {
  const int quake = open((games + "/QUAKE.ZIP").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_NE(quake, -1);
  const std::string line =
      terminal::IndexLine({13, terminal::Sha256OfFile(quake), games, "QUAKE.ZIP"});
  close(quake);
  const std::string index = dir.path + "/QUIBE.DUP";
  WriteBytes(callerFiles + "/MYQUAKE.ZIP", "quake's bytes");
  WriteBytes(callerFiles + "/NEW.TXT", "new bytes");
  for (const bool whileDescribing : {false, true}) {
    SCOPED_TRACE(whileDescribing ? "grown while describing" : "grown before");
    WriteBytes(index, "QUIBE-DUP 1\n");
    if (!whileDescribing) GrowPastTheLimit(index, line);
    auto caller = Start(1);
    Upload(*caller, {"MYQUAKE.ZIP", "NEW.TXT"});
    if (whileDescribing) {
      ASSERT_TRUE(WaitForScreen(*caller, "Describe MYQUAKE.ZIP:")) << caller->Screen() << Log();
      GrowPastTheLimit(index, line);
      caller->Send("\r");
    }
    ASSERT_TRUE(WaitForScreen(*caller, "to continue")) << caller->Screen() << Log();
    const std::string screen = caller->Screen();
    EXPECT_TRUE(Contains(screen, "MYQUAKE.ZIP  not kept: the board's file index is damaged"))
        << screen;
    EXPECT_TRUE(Contains(screen, "NEW.TXT  not kept: the board's file index is damaged")) << screen;
    EXPECT_TRUE(Contains(
        Log(), "QUIBE.DUP: longer than " + std::to_string(terminal::LongestDupeIndex) + " bytes"))
        << Log();
    Quit(*caller);
    EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "");
    EXPECT_FALSE(FileExists(uploads + "/MYQUAKE.ZIP"));
    EXPECT_FALSE(FileExists(uploads + "/NEW.TXT"));
    struct stat status = {};
    ASSERT_EQ(stat(index.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, static_cast<off_t>(terminal::LongestDupeIndex + 4096 + line.size()));
  }
}

}  // namespace

}  // namespace quibe::testing
