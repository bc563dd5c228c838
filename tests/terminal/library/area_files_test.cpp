#include "terminal/library/area_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/library/area_directory.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/area_entries.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// An area directory beside a secret outside it.
struct AreaFixture {
  // The three plain files have the sizes 1234, 2 and 1, so a size in an expected row tells which
  // file was really found.
  AreaFixture() {
    area = dir.path + "/area";
    mkdir(area.c_str(), 0755);
    mkdir((area + "/sub").c_str(), 0755);
    WriteBytes(dir.path + "/secret.txt", "outside");
    WriteBytes(area + "/DOOM.ZIP", std::string(1234, 'd'));
    WriteBytes(area + "/quake.zip", "qq");
    WriteBytes(area + "/unlisted.txt", "u");
    WriteBytes(area + "/.hidden", "h");
    WriteBytes(area + "/sub/deep.txt", "deep");
    // The listing mixes names in another case, a name with no file, links and paths, so one load
    // covers each way a line can meet the disk.
    WriteBytes(area + "/FILES.BBS",
               "-- Games --\nDOOM.ZIP  Doom\n  | episode one\nQUAKE.ZIP Quake\nGONE.ZIP  Lost\n"
               "INSIDE.LNK Link inside\nOUTSIDE.LNK Link out\n../secret.txt up\n"
               "sub/deep.txt down\n");
    // A relative link target is resolved from the link's own directory: this one stays in the
    // area, while the next climbs out to the secret.
    EXPECT_EQ(symlink("DOOM.ZIP", (area + "/INSIDE.LNK").c_str()), 0);
    EXPECT_EQ(symlink("../secret.txt", (area + "/OUTSIDE.LNK").c_str()), 0);
    // This link is not listed, so it would show up as an unlisted file if links leaving the area
    // were not dropped.
    EXPECT_EQ(symlink("/etc/passwd", (area + "/passwd").c_str()), 0);
  }
  TempDir dir;
  std::string area;
};

// The entry as a list shows it, its size read from the disk as a row does.
std::string Describe(AreaEntry entry) {
  KnowFacts(entry);
  if (entry.header) return "header " + entry.text;
  std::string text = entry.text + (entry.Offline() ? " offline" : " " + std::to_string(entry.size));
  for (const std::string_view line : entry.description) text += "|" + std::string(line);
  return text;
}

TEST(AreaFiles, ListingAndDiskMeetWithinTheDirectoryOnly) {
  AreaFixture fixture;
  std::vector<AreaEntry> entries;
  std::string error;
  ASSERT_TRUE(LoadAreaFiles(fixture.area, fixture.area + "/FILES.BBS", entries, error)) << error;
  std::vector<std::string> shown;
  for (const AreaEntry& entry : entries) shown.push_back(Describe(entry));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "header -- Games --", "DOOM.ZIP 1234|Doom|episode one",
                       "QUAKE.ZIP 2|Quake",             // quake.zip on disk, matched case-blindly
                       "GONE.ZIP offline|Lost",         // listed, not on disk
                       "INSIDE.LNK 1234|Link inside",   // a link that stays inside
                       "OUTSIDE.LNK offline|Link out",  // a link that leaves: never opened
                       "header ../secret.txt up",       // no name begins with a dot
                       "sub/deep.txt offline|down",     // path parts: never looked up
                       "unlisted.txt 1",                // on disk, not listed: no description
                   }));
  // Neither the listing itself, nor hidden files, subdirectories or the link to /etc.
  for (const AreaEntry& entry : entries) {
    if (!entry.Offline() && !entry.header) {
      EXPECT_EQ(entry.Path().rfind(fixture.area + "/", 0), 0u) << entry.Path();
    }
  }
  EXPECT_EQ(entries[2].Path(), fixture.area + "/quake.zip");
}

TEST(AreaFiles, SizesAndDatesAreReadWhenAskedForAndAGoneFileBecomesOffline) {
  AreaFixture fixture;
  std::vector<AreaEntry> entries;
  std::string error;
  ASSERT_TRUE(LoadAreaFiles(fixture.area, fixture.area + "/FILES.BBS", entries, error));
  AreaEntry doom = entries[1];
  ASSERT_EQ(doom.text, "DOOM.ZIP");
  KnowFacts(doom);
  EXPECT_TRUE(doom.factsKnown);
  EXPECT_EQ(doom.size, 1234u);
  EXPECT_GT(doom.modified, 0);
  AreaEntry quake = entries[2];
  // The file goes after the load and before its facts are asked for, so the entry still counts as
  // present until KnowFacts looks.
  ASSERT_EQ(unlink((fixture.area + "/quake.zip").c_str()), 0);
  KnowFacts(quake);
  EXPECT_TRUE(quake.Offline());
  AreaEntry header = entries[0];
  // A header has no file to look at: the call must leave it a header with size 0 instead of
  // turning it into an offline file.
  KnowFacts(header);
  EXPECT_TRUE(header.header);
  EXPECT_EQ(header.size, 0u);
}

TEST(AreaFiles, DatesReadWithTheNamesGiveTheSameRowsWithTheirFactsKnown) {
  AreaFixture fixture;
  std::vector<AreaEntry> later;
  std::vector<AreaEntry> withNames;
  std::string error;
  ASSERT_TRUE(LoadAreaFiles(fixture.area, fixture.area + "/FILES.BBS", later, error));
  ASSERT_TRUE(LoadAreaFiles(fixture.area, fixture.area + "/FILES.BBS", withNames, error,
                            FileFacts::WithNames));
  ASSERT_EQ(withNames.size(), later.size());
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_EQ(Describe(withNames[i]), Describe(later[i]));
    EXPECT_EQ(withNames[i].Path(), later[i].Path());
    if (withNames[i].header || withNames[i].Offline()) continue;
    // Known without another look: the size and date as the disk has them.
    EXPECT_TRUE(withNames[i].factsKnown) << withNames[i].text;
    struct stat status = {};
    ASSERT_EQ(stat(withNames[i].Path().c_str(), &status), 0);
    EXPECT_EQ(withNames[i].size, static_cast<std::uint64_t>(status.st_size));
    EXPECT_EQ(withNames[i].modified, static_cast<std::int64_t>(status.st_mtime));
  }
}

TEST(AreaFiles, ExactNameWinsOverOneThatDiffersInCase) {
  TempDir dir;
  WriteBytes(dir.path + "/readme.txt", "small");
  WriteBytes(dir.path + "/README.TXT", "capital letters");
  const std::vector<AreaEntry> entries =
      JoinListing(ReadListing("README.TXT Read me\nReadMe.Txt again\n"),
                  {{"README.TXT", 15, 0}, {"readme.txt", 5, 0}}, dir.path);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Path(), dir.path + "/README.TXT");
  EXPECT_EQ(entries[1].Path(), dir.path + "/README.TXT");  // the first in name order
  EXPECT_EQ(entries[2].text, "readme.txt");                // on disk, listed by neither line
  EXPECT_TRUE(entries[2].description.empty());
}

TEST(AreaFiles, TheDirectorysOwnOrderGivesTheSameRows) {
  // The disk as a directory lists it, in no order; of names alike but for case the first in
  // name order is taken, and the unlisted follow in name order.
  const std::vector<DiskFile> disk = {
      {"zeta.zip"}, {"beta.ZIP"}, {"alpha.zip"}, {"Gamma.ZIP"}, {"ALPHA.ZIP"}, {"Beta.zip"},
  };
  const std::vector<AreaEntry> entries = JoinListing(
      ReadListing("-- New --\nALPHA.ZIP a\nAlpha.Zip b\nBETA.ZIP c\nGONE.ZIP d\nalpha.zip e\n"),
      disk, "/a");
  std::vector<std::string> rows;
  for (const AreaEntry& entry : entries) {
    rows.push_back(entry.text + " " +
                   (entry.header      ? "header"
                    : entry.Offline() ? "offline"
                                      : entry.Path()));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "-- New -- header",
                      "ALPHA.ZIP /a/ALPHA.ZIP",  // the exact name
                      "Alpha.Zip /a/ALPHA.ZIP",  // alike: the first in name order, again
                      "BETA.ZIP /a/Beta.zip",    // alike: "Beta.zip" before "beta.ZIP"
                      "GONE.ZIP offline",
                      "alpha.zip /a/alpha.zip",  // the exact name
                      "Gamma.ZIP /a/Gamma.ZIP",  // unlisted, in name order
                      "beta.ZIP /a/beta.ZIP",
                      "zeta.zip /a/zeta.zip",
                  }));
}

TEST(AreaFiles, AMissingListingListsTheDiskAndAMissingDirectoryFails) {
  AreaFixture fixture;
  std::vector<AreaEntry> entries;
  std::string error;
  // A listing that does not exist is no error. The unlisted files come in byte order, capitals
  // first, and OUTSIDE.LNK is absent because no line names it any more.
  ASSERT_TRUE(LoadAreaFiles(fixture.area, fixture.area + "/NONE.BBS", entries, error));
  std::vector<std::string> names;
  for (const AreaEntry& entry : entries) names.push_back(entry.text);
  // FILES.BBS is now just a file of the area, as it is not the listing.
  EXPECT_EQ(names, (std::vector<std::string>{"DOOM.ZIP", "FILES.BBS", "INSIDE.LNK", "quake.zip",
                                             "unlisted.txt"}));
  // Without the directory itself there is nothing to show, so this fails, and the message has to
  // name the path.
  EXPECT_FALSE(LoadAreaFiles(fixture.dir.path + "/nowhere", "", entries, error));
  EXPECT_NE(error.find("nowhere"), std::string::npos);
}

TEST(AreaFiles, AListingThatIsNoRegularFileIsNeverWaitedFor) {
  AreaFixture fixture;
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. Reading
  // /dev/zero would not end either, so a mistake in this rule shows as a test that hangs.
  ASSERT_EQ(mkfifo((fixture.dir.path + "/fifo.bbs").c_str(), 0644), 0);
  for (const std::string& listing :
       {fixture.dir.path + "/fifo.bbs", std::string("/dev/zero"), fixture.area + "/sub"}) {
    std::vector<AreaEntry> entries;
    std::string error;
    ASSERT_TRUE(LoadAreaFiles(fixture.area, listing, entries, error)) << listing;
    // Without this check the loop below would pass on an empty list. The area's files must still
    // appear, just without descriptions.
    ASSERT_FALSE(entries.empty());
    for (const AreaEntry& entry : entries) EXPECT_TRUE(entry.description.empty()) << listing;
  }
}

TEST(AreaFiles, OneFileLookedUpAgainKeepsTheSameRules) {
  AreaFixture fixture;
  const std::optional<OpenedAreaFile> doom = OpenAreaFile(fixture.area, "DOOM.ZIP");
  ASSERT_TRUE(doom);
  EXPECT_EQ(doom->Size(), 1234u);
  EXPECT_TRUE(OpenAreaFile(fixture.area, "INSIDE.LNK"));
  for (const char* refused : {"OUTSIDE.LNK", "passwd", "../secret.txt", "sub/deep.txt", "sub",
                              ".hidden", "GONE.ZIP", ""}) {
    EXPECT_FALSE(OpenAreaFile(fixture.area, refused)) << refused;
  }
}

}  // namespace
}  // namespace quibe::terminal
