// What is done with an upload between its arrival and its place, through the real quibe and
// the caller's real sz over a pseudo-terminal, on real archives that zip makes: an archive's
// own description offered.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "terminal/library/files_listing.h"
#include "tests/terminal/program/upload_caller.h"

namespace quibe::testing {

namespace {

constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";

class UploadProcessing : public UploadCallerTest {
 protected:
  UploadProcessing() : UploadCallerTest(Board, 1) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UploadCallerTest::SetUp());
    WriteBytes(uploads + "/FILES.BBS", "");
  }
  // Runs one of the test's archivers in the caller's folder.
  void Archive(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + callerFiles + "' && " + command + " >/dev/null").c_str()), 0)
        << command;
  }
  // A door caller whose dates are in UTC; with config, the host configuration of that text;
  // the session's clock runs clockRate times as fast.
  std::unique_ptr<PtySession> Start(const std::string& config = "",
                                    const char* clockRate = nullptr) {
    Caller caller;
    caller.config = config;
    caller.clockRate = clockRate;
    caller.realName = "Joanna Caller";
    caller.alias = "Jo Caller";
    caller.environment = {"TZ=UTC"};
    return StartCaller(caller);
  }
};

// An archive's FILE_ID.DIZ (or DESC.SDI) is shown and kept with Enter, or the caller types
// his own; a file without one is asked for one line as before.
TEST_F(UploadProcessing, AnArchivesOwnDescriptionIsOfferedAndKeptOrReplaced) {
  WriteBytes(callerFiles + "/PROG.EXE", std::string(3000, 'x'));
  WriteBytes(callerFiles + "/FILE_ID.DIZ",
             "\x1b[1;36mDemo Program\x1b[0m v1.0\r\n"
             "+ runs on any PC, a very long line that goes past the listing's width\r\n");
  WriteBytes(callerFiles + "/desc.sdi", "What the SDI says\r\n");
  Archive("zip -q DIZ.ZIP PROG.EXE FILE_ID.DIZ");
  Archive("zip -q SDI.ZIP PROG.EXE desc.sdi");
  WriteBytes(callerFiles + "/PLAIN.TXT", "plain text");
  auto caller = Start();
  Upload(*caller, {"DIZ.ZIP", "PLAIN.TXT", "SDI.ZIP"});
  ASSERT_TRUE(WaitForScreen(*caller, "The description DIZ.ZIP carries"))
      << caller->Screen() << Log();
  EXPECT_EQ(caller->Row(3), "Demo Program v1.0") << caller->Screen();
  EXPECT_EQ(caller->Row(4), "+ runs on any PC, a very long line that goes") << caller->Screen();
  ASSERT_TRUE(WaitForScreen(*caller, "Describe DIZ.ZIP (Enter keeps the above):"));
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "Describe PLAIN.TXT:")) << caller->Screen();
  caller->Send("Plain\r");
  ASSERT_TRUE(WaitForScreen(*caller, "What the SDI says")) << caller->Screen();
  ASSERT_TRUE(WaitForScreen(*caller, "Describe SDI.ZIP (Enter keeps the above):"));
  caller->Send("My own words\r");
  ASSERT_TRUE(WaitForScreen(*caller, "SDI.ZIP  ")) << caller->Screen();
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  EXPECT_EQ(listing,
            "DIZ.ZIP      Demo Program v1.0\r\n"
            "             | + runs on any PC, a very long line that goes\r\n"
            "PLAIN.TXT    Plain\r\n"
            "SDI.ZIP      My own words\r\n");
  const std::vector<terminal::ListingEntry> entries = terminal::ReadListing(listing);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].description,
            (std::vector<std::string>{"Demo Program v1.0",
                                      "+ runs on any PC, a very long line that goes"}));
  Quit(*caller);
}

// The sample check shipped with Quibe tests archives: a damaged zip is refused with what the
// check printed, a whole one and a file that is no archive are placed.
TEST_F(UploadProcessing, TheSampleCheckRefusesADamagedArchiveWithItsFirstLine) {
  WriteBytes(callerFiles + "/PROG.EXE", std::string(3000, 'x'));
  Archive("zip -q -0 GOOD.ZIP PROG.EXE && cp GOOD.ZIP BAD.ZIP");
  std::string bad = ReadBytes(callerFiles + "/BAD.ZIP");
  bad[1000] = 'y';  // inside the stored file's bytes: its CRC no longer matches
  WriteBytes(callerFiles + "/BAD.ZIP", bad);
  WriteBytes(callerFiles + "/NOTES.TXT", "notes");
  auto caller = Start("[Upload]\nCheck = " + std::string(QUIBE_SOURCE_ROOT) +
                      "/scripts/upload/check-upload {file} {name}\n");
  Upload(*caller, {"BAD.ZIP", "GOOD.ZIP", "NOTES.TXT"});
  for (const char* name : {"GOOD.ZIP", "NOTES.TXT"}) {
    ASSERT_TRUE(WaitForScreen(*caller, std::string("Describe ") + name + ":"))
        << caller->Screen() << Log();
    caller->Send("\r");
  }
  ASSERT_TRUE(WaitForScreen(*caller, "NOTES.TXT  5 bytes, thank you")) << caller->Screen();
  EXPECT_TRUE(Contains(caller->Screen(), "BAD.ZIP  refused: the zip archive does not test whole"))
      << caller->Screen();
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "GOOD.ZIP\r\nNOTES.TXT\r\n");
  EXPECT_FALSE(FileExists(uploads + "/BAD.ZIP"));
  EXPECT_TRUE(Contains(Log(), "BAD.ZIP refused by the check: the zip archive does not test whole"))
      << Log();
  EXPECT_TRUE(Contains(Log(), "\"program\":\"" + std::string(QUIBE_SOURCE_ROOT) +
                                  "/scripts/upload/check-upload\",\"exit\":1"))
      << Log();
  Quit(*caller);
}

// A check that hangs (and a child it started) is ended at its limit on the session's clock
// and the file refused; one that crashes refuses its file; the session goes on and ends as
// any other.
TEST_F(UploadProcessing, ACheckThatHangsOrCrashesRefusesOnlyItsFile) {
  const std::string check = dir.path + "/check";
  WriteBytes(check,
             "#!/bin/sh\n"
             "case $2 in\n"
             "  HANG.TXT) sleep 600 & echo $! > " +
                 dir.path +
                 "/child; wait ;;\n"
                 "  CRASH.TXT) kill -SEGV $$ ;;\n"
                 "esac\n"
                 "exit 0\n");
  chmod(check.c_str(), 0755);
  for (const char* name : {"CRASH.TXT", "HANG.TXT", "OK.TXT"})
    WriteBytes(callerFiles + "/" + name, name);
  auto caller = Start("[Upload]\nCheck = " + check + " {file} {name}\nCheckSeconds = 60\n", "100");
  Upload(*caller, {"CRASH.TXT", "HANG.TXT", "OK.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "Describe OK.TXT:")) << caller->Screen() << Log();
  caller->Send("\r");
  ASSERT_TRUE(WaitForScreen(*caller, "OK.TXT  6 bytes, thank you")) << caller->Screen();
  const std::string screen = caller->Screen();
  EXPECT_TRUE(Contains(screen, "HANG.TXT  refused: the check took longer than 1 minute")) << screen;
  EXPECT_TRUE(Contains(screen, "CRASH.TXT  refused: the check did not run whole")) << screen;
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "OK.TXT\r\n");
  const std::string child = ReadBytes(dir.path + "/child");
  ASSERT_FALSE(child.empty());
  const std::string stat = ReadBytes("/proc/" + std::to_string(std::stoi(child)) + "/stat");
  EXPECT_TRUE(stat.empty() || Contains(stat, ") Z")) << "the check's child still runs: " << stat;
  Quit(*caller);
}

// The same limit on the real clock: a check of one second that hangs.
TEST_F(UploadProcessing, ACheckPastItsSecondsOnTheRealClockIsEnded) {
  const std::string check = dir.path + "/check";
  WriteBytes(check, "#!/bin/sh\nexec sleep 600\n");
  chmod(check.c_str(), 0755);
  WriteBytes(callerFiles + "/SLOW.TXT", "slow");
  auto caller = Start("[Upload]\nCheck = " + check + "\nCheckSeconds = 1\n");
  Upload(*caller, {"SLOW.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "SLOW.TXT  refused: the check took longer than 1 second"))
      << caller->Screen() << Log();
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "");
  Quit(*caller);
}

std::string UtcDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// The uploader and the date go in the host's record beside the listing, not in its lines;
// the file's details show them, and the log line names the caller.
TEST_F(UploadProcessing, WhoAndWhenAreRecordedBesideTheListingAndShown) {
  WriteBytes(callerFiles + "/NEW.TXT", "new text");
  auto caller = Start();
  const std::string before = UtcDateNow();
  Upload(*caller, {"NEW.TXT"});
  ASSERT_TRUE(WaitForScreen(*caller, "Describe NEW.TXT:")) << caller->Screen() << Log();
  caller->Send("Fresh\r");
  ASSERT_TRUE(WaitForScreen(*caller, "NEW.TXT  8 bytes, thank you")) << caller->Screen();
  const std::string after = UtcDateNow();
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), "NEW.TXT      Fresh\r\n");
  const std::string record = ReadBytes(uploads + "/.FILES.BBS.uploaders");
  EXPECT_TRUE(record.rfind("NEW.TXT\t" + before, 0) == 0 ||
              record.rfind("NEW.TXT\t" + after, 0) == 0)
      << record;
  EXPECT_TRUE(record.ends_with("Z\tJo Caller\n")) << record;
  EXPECT_TRUE(Contains(Log(),
                       "\"event\":\"upload\",\"function\":33,\"area\":1,\"file\":"
                       "\"NEW.TXT\",\"caller\":\"Jo Caller\""))
      << Log();

  caller->Send("\r");  // the results, then the areas
  ASSERT_TRUE(WaitForScreen(*caller, "(Space)")) << caller->Screen();
  caller->Send("\r");  // area 1's files
  ASSERT_TRUE(WaitForScreen(*caller, "Batch:")) << caller->Screen();
  caller->Send("\r");  // the first file's details
  ASSERT_TRUE(WaitForScreen(*caller, "Uploaded by")) << caller->Screen();
  EXPECT_EQ(caller->Row(1), "NEW.TXT") << caller->Screen();
  const std::string uploaded = caller->Row(3);
  EXPECT_TRUE(uploaded == "Uploaded by Jo Caller on " + before ||
              uploaded == "Uploaded by Jo Caller on " + after)
      << caller->Screen();
}

}  // namespace

}  // namespace quibe::testing
