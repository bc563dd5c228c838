// An upload's way from the node's staging directory into an area: the names refused, a name
// never placed twice, the listing line, and many nodes placing files at once.
#include "terminal/transfers/area_upload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // Refused are names that would lead out of the directory or into another, hidden names, control
  // characters and blanks; a listing line sets the name off from the description with blanks, so
  // one inside the name would split it. The last two cases sit on either side of the length limit.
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty text from UploadNameProblem means that the name is fine.
    EXPECT_EQ(UploadNameProblem(c.name).empty(), c.ok) << UploadNameProblem(c.name);
  }
}

// Every test gets a fresh fixture with its own temporary directory, an area in it and the staging
// directory of node 2. The listing does not exist until a test or PlaceUpload makes it.
class AreaUpload : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in the order they are declared, and the
  // paths below are built from this one.
  TempDir dir;
  std::string area = dir.path + "/area";
  std::string staging = StagingDirectory(dir.path, 2);
  UploadTarget target{area, area + "/FILES.BBS"};

  void SetUp() override {
    mkdir(area.c_str(), 0755);
    std::string error;
    ASSERT_TRUE(PrepareStaging(staging, error)) << error;
  }
  // Puts a file where a finished upload would lie and returns its path, ready for PlaceUpload. An
  // earlier file of the same name is replaced.
  std::string Stage(const std::string& name, const std::string& bytes) const {
    WriteBytes(staging + "/" + name, bytes);
    return staging + "/" + name;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // The cases share one area. The file placed by the case before has to go, or its name would be
    // taken, and its listing would stand in for the one this case wants.
    unlink(target.listing.c_str());
    unlink((area + "/NEW.ZIP").c_str());
    if (c.listing != nullptr) WriteBytes(target.listing, c.listing);
    std::string error;
    // The file is staged anew each time because placing moves it out of the staging directory.
    EXPECT_EQ(PlaceUpload(target, Stage("NEW.ZIP", "zip bytes"), "NEW.ZIP", "A new file", error),
              PlaceResult::Placed)
        << error;
    EXPECT_EQ(ReadBytes(area + "/NEW.ZIP"), "zip bytes");
    EXPECT_EQ(ReadBytes(target.listing), c.after);
  }
  // Names are padded to 12 characters and followed by a blank, which puts the description of
  // NEW.ZIP in column 14. A longer name is not cut; a single blank follows it.
  EXPECT_EQ(ListingLine("A-LONGER-NAME.TXT", "text", "\n"), "A-LONGER-NAME.TXT text\n");
}

TEST_F(AreaUpload, ANameTheAreaHasInAnyCaseIsNeverOverwritten) {
  WriteBytes(area + "/Game.Zip", "the sysop's own");
  WriteBytes(area + "/FILES.BBS", "Game.Zip     A game\r\nOFFLINE.ZIP  listed, not on disk\r\n");
  // A name is taken if the directory or the listing has it, in any case. The first two names clash
  // with the file on disk, the last with a line whose file is not there.
  for (const char* name : {"GAME.ZIP", "game.zip", "offline.zip"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(PlaceUpload(target, Stage(name, "a caller's"), name, "mine", error),
              PlaceResult::NameTaken);
  }
  // A refusal must leave no trace: the old file, the area and the listing are as before.
  EXPECT_EQ(ReadBytes(area + "/Game.Zip"), "the sysop's own");
  EXPECT_FALSE(FileExists(area + "/offline.zip"));
  EXPECT_EQ(ReadBytes(area + "/FILES.BBS"),
            "Game.Zip     A game\r\nOFFLINE.ZIP  listed, not on disk\r\n");
}

TEST_F(AreaUpload, AListingThatCannotBeWrittenLeavesNothingInTheArea) {
  symlink("/nonexistent/elsewhere", target.listing.c_str());  // never written through
  std::string error;
  EXPECT_EQ(PlaceUpload(target, Stage("NEW.ZIP", "bytes"), "NEW.ZIP", "d", error),
            PlaceResult::Failed);
  // File and listing line go in together or not at all, so a file that could not be listed does
  // not stay in the area.
  EXPECT_FALSE(FileExists(area + "/NEW.ZIP"));
  EXPECT_FALSE(error.empty());
}

// Many nodes at once, each its own process as nodes are: every file lands, and the listing
// holds every line whole, once.
TEST_F(AreaUpload, NodesPlacingAtOnceAllLandWhole) {
  constexpr int Nodes = 12;
  const std::string description(300, 'd');  // longer than one small write could be atomic
  std::vector<pid_t> nodes;
  for (int node = 0; node < Nodes; ++node) {
    const std::string name = "NODE" + std::to_string(node) + ".ZIP";
    // Nodes 10 to 21, each with its own staging directory and clear of the fixture's node 2. The
    // parent prepares everything before it forks, so the children compete in PlaceUpload alone.
    const std::string own = StagingDirectory(dir.path, 10 + node);
    std::string error;
    ASSERT_TRUE(PrepareStaging(own, error)) << error;
    WriteBytes(own + "/" + name, name);
    const pid_t pid = fork();
    if (pid == 0) {
      std::string problem;
      const PlaceResult placed = PlaceUpload(target, own + "/" + name, name, description, problem);
      // _exit ends the child at once. A normal return would carry on with the test in the child,
      // and exit would write out buffered output copied from the parent a second time. The status
      // tells the parent how the placing went.
      _exit(placed == PlaceResult::Placed ? 0 : 1);
    }
    nodes.push_back(pid);
  }
  for (const pid_t pid : nodes) {
    int status = 0;
    // All children must have ended before the listing is read, or lines could still be missing.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<ListingEntry> listed = ReadListing(ReadBytes(target.listing));
  // A lost line shows in this count, and a doubled one in the count of different names at the end,
  // as 12 lines must give 12 names.
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(Nodes)) << ReadBytes(target.listing);
  std::set<std::string> names;
  for (const ListingEntry& entry : listed) {
    names.insert(entry.text);
    ASSERT_EQ(entry.description.size(), 1u);
    EXPECT_EQ(entry.description.front(), description);
    // Each file holds its own name as its bytes, so contents that got swapped between nodes would
    // show.
    EXPECT_EQ(ReadBytes(area + "/" + entry.text), entry.text);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(Nodes));
}

TEST_F(AreaUpload, StagingIsTheNodesOwnAndEmptiesWithoutFollowingLinks) {
  EXPECT_EQ(staging, dir.path + "/QUIBE.UPL/NODE2");
  WriteBytes(dir.path + "/keep.txt", "outside");
  Stage("A.ZIP", "12345");
  Stage("B.ZIP", "1");
  // The link leads to a file outside the staging directory, which must survive the emptying; the
  // folder checks that more than plain files is cleared away.
  symlink((dir.path + "/keep.txt").c_str(), (staging + "/LINK.ZIP").c_str());
  mkdir((staging + "/sub").c_str(), 0700);
  const std::vector<StagedFile> files = StagedFiles(staging);
  ASSERT_EQ(files.size(), 2u);  // the link and the folder are no uploads
  EXPECT_EQ(files[0].name, "A.ZIP");
  EXPECT_EQ(files[0].size, 5u);
  // 5 bytes and 1 byte make 6; the link and the folder add nothing to the sum.
  EXPECT_EQ(MeasureStaging(staging).total, 6u);
  EXPECT_EQ(MeasureStaging(staging).largest, 5u);
  EmptyStaging(staging);
  EXPECT_TRUE(StagedFiles(staging).empty());
  EXPECT_FALSE(FileExists(staging + "/sub"));
  // Emptying removed the link itself and not the file it leads to.
  EXPECT_EQ(ReadBytes(dir.path + "/keep.txt"), "outside");

  // A staging directory that is a link is refused.
  const std::string linked = StagingDirectory(dir.path, 3);
  // Node 3's place is a link to the area, so staging there would put unfinished files straight
  // among the area's own.
  symlink(area.c_str(), linked.c_str());
  std::string error;
  EXPECT_FALSE(PrepareStaging(linked, error));
}

}  // namespace

}  // namespace quibe::terminal
