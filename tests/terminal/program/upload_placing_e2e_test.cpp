// An upload's placing in its area through the real quibe, the caller's sz sending over a
// pseudo-terminal: names that would read as board text refused, Escape at a description, and
// a listing that someone else keeps locked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/read_lock_holder.h"
#include "tests/terminal/program/upload_caller.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";
constexpr const char* Notice = "-=-=-SYSOP_NOTICE:_ALL_CALLERS_MUST_RUN_FIX.EXE-=-=-";

class UploadPlacing : public UploadCallerTest {
 protected:
  UploadPlacing() : UploadCallerTest(Board, 1) {}
  const std::string listing = "TAKEN.TXT    Already here\r\n";

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UploadCallerTest::SetUp());
    WriteBytes(uploads + "/TAKEN.TXT", "the board's own");
    WriteBytes(uploads + "/FILES.BBS", listing);
  }
  // A door caller with a day's time left; the session's clock runs clockRate times as fast.
  std::unique_ptr<PtySession> Start(const char* clockRate = nullptr) {
    Caller caller;
    caller.clockRate = clockRate;
    return StartCaller(caller);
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
  Quit(*caller);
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
  Quit(*caller);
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
    ASSERT_NO_FATAL_FAILURE(Quit(*caller));
  }
  EXPECT_FALSE(FileExists(uploads + "/NEW.TXT"));
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing);
  EXPECT_TRUE(StagingEmpty());
}

}  // namespace

}  // namespace quibe::testing
