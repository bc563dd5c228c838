// An upload's way from the node's staging directory into an area: the names refused, a name
// never placed twice, the listing line, and many nodes placing files at once.
#include "terminal/transfers/area_upload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "terminal/library/area_files.h"
#include "terminal/library/files_listing.h"
#include "terminal/transfers/upload_names.h"
#include "terminal/transfers/upload_staging.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(UploadNames, NamesThatCannotBecomeAnAreasFile) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"GAME.ZIP", true},
      {"readme-2.txt", true},
      {"caf\x82.txt", true},  // code page 437 letters are names
      {"", false},
      {"../PASSWD", false},
      {"sub/file", false},
      {"dos\\path", false},
      {".hidden", false},
      {"..", false},
      {"bell\x07", false},
      {"del\x7f", false},
      {"two words", false},
      {std::string(LongestUploadName, 'a'), true},
      {std::string(LongestUploadName + 1, 'a'), false},
      // A first byte that cannot begin a listed name: the line would read as a header.
      {"-=-=-SYSOP_NOTICE:_ALL_CALLERS_MUST_RUN_FIX.EXE-=-=-", false},
      {"=BANNER=", false},
      {"[NEWS]", false},
      {"*STAR*", false},
      {"\xff", false},
      {"\xc3\x89T\xc3\x89.TXT", false},  // ETE in UTF-8: 0xC3 is a box line in code page 437
      {"_UNDER.TXT", true},
      {"A-=-=-.TXT", true},  // the marks are names after the first byte
      // DOS devices, in any case, with any extension.
      {"CON", false},
      {"con.txt", false},
      {"Nul.Tar.Gz", false},
      {"AUX.", false},
      {"prn.zip", false},
      {"COM1", false},
      {"com9.doc", false},
      {"LPT1.TXT", false},
      {"lpt9", false},
      {"COM10", true},
      {"COM0.TXT", true},
      {"CONSOLE.TXT", true},
      {"CON_X.TXT", true},
      {"LPT.ZIP", true},
      {"NULL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UploadNameProblem(c.name).empty(), c.ok) << UploadNameProblem(c.name);
  }
}

class AreaUpload : public ::testing::Test {
 protected:
  TempDir dir;
  std::string area = dir.path + "/area";
  std::string staging = StagingDirectory(dir.path, 2);
  StagingFolder folder;
  UploadTarget target{area, area + "/FILES.BBS"};

  void SetUp() override {
    mkdir(area.c_str(), 0755);
    std::string error;
    ASSERT_TRUE(folder.Open(staging, true, error)) << error;
  }
  // The staged file's name, for PlaceUpload with the folder's descriptor.
  const std::string& Stage(const std::string& name, const std::string& bytes) const {
    WriteBytes(staging + "/" + name, bytes);
    return name;
  }
  PlaceResult Place(const std::string& name, const std::string& bytes,
                    const std::string& description, std::string& error) {
    return PlaceUpload(target, folder.Descriptor(), Stage(name, bytes), name, description, error);
  }
};

TEST_F(AreaUpload, TheFileMovesInAndItsLineFollowsTheListingsOwnLineEnds) {
  const struct {
    const char* listing;
    const char* after;
  } cases[] = {
      {nullptr, "NEW.ZIP      A new file\r\n"},  // a listing made for it: CR LF
      {"OLD.ZIP      old\r\n", "OLD.ZIP      old\r\nNEW.ZIP      A new file\r\n"},
      {"OLD.ZIP      old\n", "OLD.ZIP      old\nNEW.ZIP      A new file\n"},
      {"OLD.ZIP      old", "OLD.ZIP      old\r\nNEW.ZIP      A new file\r\n"},  // ended first
      // Readers stop at a DOS end-of-file mark: the line goes before it, what follows stays.
      {"OLD.ZIP      old\r\n\x1a", "OLD.ZIP      old\r\nNEW.ZIP      A new file\r\n\x1a"},
      {"OLD.ZIP      old\x1a\nSAUCE", "OLD.ZIP      old\r\nNEW.ZIP      A new file\r\n\x1a\nSAUCE"},
      {"OLD.ZIP      old\n\x1a\r\n", "OLD.ZIP      old\nNEW.ZIP      A new file\n\x1a\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    unlink(target.listing.c_str());
    unlink((area + "/NEW.ZIP").c_str());
    if (c.listing != nullptr) WriteBytes(target.listing, c.listing);
    std::string error;
    EXPECT_EQ(Place("NEW.ZIP", "zip bytes", "A new file", error), PlaceResult::Placed) << error;
    EXPECT_EQ(ReadBytes(area + "/NEW.ZIP"), "zip bytes");
    EXPECT_EQ(ReadBytes(target.listing), c.after);
  }
  EXPECT_EQ(ListingLine("A-LONGER-NAME.TXT", "text", "\n"), "A-LONGER-NAME.TXT text\n");
  EXPECT_EQ(ListingLine("BARE.ZIP", "", "\r\n"), "BARE.ZIP\r\n");
}

// The one rule of the listing's reader decides which first bytes a name may have: every name
// taken reads back from its line as that file, and no name whose line would read as a header
// is taken.
TEST(UploadNames, EveryFirstByteFollowsTheListingReadersRule) {
  for (int first = 0; first < 256; ++first) {
    const std::string name = std::string(1, static_cast<char>(first)) + "X.TXT";
    SCOPED_TRACE(first);
    if (UploadNameProblem(name).empty()) {
      const std::vector<ListingEntry> read = ReadListing(ListingLine(name, "words", "\r\n"));
      ASSERT_EQ(read.size(), 1u);
      EXPECT_EQ(read[0].kind, ListingEntry::Kind::File);
      EXPECT_EQ(read[0].text, name);
    }
    if (!BeginsFileName(static_cast<unsigned char>(first))) {
      EXPECT_FALSE(UploadNameProblem(name).empty());
    }
  }
}

// Whatever a description holds, its line stays one line and reads back as what it says.
TEST(ListingLines, ADescriptionStaysOnItsOwnLine) {
  const struct {
    std::string description;
    std::string listed;
  } cases[] = {
      {"plain words", "plain words"},
      {"two\r\nFAKE.EXE  lines", "twoFAKE.EXE  lines"},
      {"ends here\x1a and hides the rest", "ends here and hides the rest"},
      {"  blanks around\t ", "blanks around"},
      {"\x1b[2Jescape", "[2Jescape"},
      {std::string(2000, 'x'), std::string(LongestListingLine - LongestUploadName - 1, 'x')},
      {" \r\n ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ListedDescription(c.description), c.listed);
    const std::string listing =
        "OLD.ZIP      old\r\n" +
        ListingLine(std::string(LongestUploadName, 'N'), c.description, "\r\n") +
        "AFTER.ZIP    after\r\n";
    const std::vector<ListingEntry> read = ReadListing(listing);
    ASSERT_EQ(read.size(), 3u) << listing;
    EXPECT_EQ(read[1].text, std::string(LongestUploadName, 'N'));
    EXPECT_EQ(read[1].description,
              c.listed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.listed});
    EXPECT_EQ(read[2].text, "AFTER.ZIP");
  }
}

TEST_F(AreaUpload, ANameTheAreaHasInAnyCaseIsNeverOverwritten) {
  WriteBytes(area + "/Game.Zip", "the sysop's own");
  WriteBytes(area + "/FILES.BBS", "Game.Zip     A game\r\nOFFLINE.ZIP  listed, not on disk\r\n");
  for (const char* name : {"GAME.ZIP", "game.zip", "offline.zip"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(Place(name, "a caller's", "mine", error), PlaceResult::NameTaken);
  }
  EXPECT_EQ(ReadBytes(area + "/Game.Zip"), "the sysop's own");
  EXPECT_FALSE(FileExists(area + "/offline.zip"));
  EXPECT_EQ(ReadBytes(area + "/FILES.BBS"),
            "Game.Zip     A game\r\nOFFLINE.ZIP  listed, not on disk\r\n");
}

TEST_F(AreaUpload, AListingThatCannotBeWrittenLeavesNothingInTheArea) {
  symlink("/nonexistent/elsewhere", target.listing.c_str());  // never written through
  std::string error;
  EXPECT_EQ(Place("NEW.ZIP", "bytes", "d", error), PlaceResult::Failed);
  EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));
  EXPECT_FALSE(error.empty());
}

// Runs what in a process of its own, killed after ten seconds: true when it returned true.
bool EndsInTime(const std::function<bool()>& what) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    _exit(what() ? 0 : 1);
  }
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A FIFO planted as an area's listing (by whoever can write the area) holds neither the look
// for a name nor the placing; a listing longer than its reader reads takes no line it would
// never show. The area gets no file.
TEST_F(AreaUpload, AFifoOrAnOverlongListingIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(target.listing.c_str(), 0644), 0);
  EXPECT_TRUE(EndsInTime([&] { return !AreaHasName(target, "NEW.ZIP"); }));
  EXPECT_TRUE(EndsInTime([&] {
    std::string error;
    return Place("NEW.ZIP", "bytes", "d", error) == PlaceResult::Failed &&
           error == target.listing + ": not a regular file";
  }));
  EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));

  unlink(target.listing.c_str());
  WriteBytes(target.listing, "OLD.ZIP      old\r\n");
  ASSERT_EQ(truncate(target.listing.c_str(), static_cast<off_t>(LongestListingFile) + 1), 0);
  EXPECT_TRUE(AreaHasName(target, "OLD.ZIP"));  // within what the reader reads
  std::string error;
  EXPECT_EQ(Place("NEW.ZIP", "bytes", "d", error), PlaceResult::Failed);
  EXPECT_EQ(error,
            target.listing + ": longer than " + std::to_string(LongestListingFile) + " bytes");
  EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));
  struct stat status = {};
  ASSERT_EQ(stat(target.listing.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, static_cast<off_t>(LongestListingFile) + 1);
}

// Many nodes at once, each its own process as nodes are: every file lands, and the listing
// holds every line whole, once.
TEST_F(AreaUpload, NodesPlacingAtOnceAllLandWhole) {
  constexpr int Nodes = 12;
  const std::string description(300, 'd');  // longer than one small write could be atomic
  std::vector<pid_t> nodes;
  std::vector<std::unique_ptr<StagingFolder>> folders;
  for (int node = 0; node < Nodes; ++node) {
    const std::string name = "NODE" + std::to_string(node) + ".ZIP";
    const std::string own = StagingDirectory(dir.path, 10 + node);
    std::string error;
    folders.push_back(std::make_unique<StagingFolder>());
    ASSERT_TRUE(folders.back()->Open(own, true, error)) << error;
    WriteBytes(own + "/" + name, name);
    const pid_t pid = fork();
    if (pid == 0) {
      std::string problem;
      const PlaceResult placed =
          PlaceUpload(target, folders.back()->Descriptor(), name, name, description, problem);
      _exit(placed == PlaceResult::Placed ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  for (const pid_t pid : nodes) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<ListingEntry> listed = ReadListing(ReadBytes(target.listing));
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(Nodes)) << ReadBytes(target.listing);
  std::set<std::string> names;
  for (const ListingEntry& entry : listed) {
    names.insert(entry.text);
    ASSERT_EQ(entry.description.size(), 1u);
    EXPECT_EQ(entry.description.front(), description);
    EXPECT_EQ(ReadBytes(area + "/" + entry.text), entry.text);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(Nodes));
}

}  // namespace

}  // namespace quibe::terminal
