// The host's record of who uploaded what, beside an area's listing.
#include "terminal/library/uploader_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "terminal/library/area_files.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::int64_t Jan2 = 1798931109;  // 2027-01-02T23:05:09Z

TEST(UploaderRecords, ALineForEachUploadItsControlBytesDroppedAndTheNameCut) {
  EXPECT_EQ(UploaderRecordPath("/srv/b/ul/FILES.BBS"), "/srv/b/ul/.FILES.BBS.uploaders");
  EXPECT_EQ(UploaderLine("A.ZIP", "Jo Caller", Jan2), "A.ZIP\t2027-01-02T23:05:09Z\tJo Caller\n");
  EXPECT_EQ(UploaderLine("A.ZIP", "Jo\tC\naller\x1b", Jan2),
            "A.ZIP\t2027-01-02T23:05:09Z\tJoCaller\n");
  EXPECT_EQ(UploaderLine("A.ZIP", std::string(100, 'n'), Jan2),
            "A.ZIP\t2027-01-02T23:05:09Z\t" + std::string(LongestUploaderName, 'n') + "\n");
}

TEST(UploaderRecords, TheLastLineOfANameCountsInAnyCaseAndTheFilesListGetsIt) {
  TempDir dir;
  const std::string listing = dir.path + "/FILES.BBS";
  WriteBytes(listing, "A.ZIP        An archive\r\nB.TXT        Text\r\n");
  WriteBytes(dir.path + "/A.ZIP", "a");
  WriteBytes(dir.path + "/B.TXT", "b");
  std::string error;
  ASSERT_TRUE(AppendUploaderRecord(listing, "a.zip", "First", Jan2 - 86400, error)) << error;
  ASSERT_TRUE(AppendUploaderRecord(listing, "A.ZIP", "Second", Jan2, error)) << error;
  // A line cut short (a full disk) and one not of the host's form are passed over.
  WriteBytes(UploaderRecordPath(listing),
             ReadBytes(UploaderRecordPath(listing)) + "B.TXT\tyesterday\tNobody\nB.TXT\t2027");
  const auto records = ReadUploaderRecords(listing);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at("a.zip").name, "Second");
  EXPECT_EQ(records.at("a.zip").uploaded, Jan2);

  std::vector<AreaEntry> entries;
  ASSERT_TRUE(LoadAreaFiles(dir.path, listing, entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);  // the record itself is no file of the area
  EXPECT_EQ(entries[0].uploader->name, "Second");
  EXPECT_FALSE(entries[1].uploader);
}

TEST(UploaderRecords, ALinkInTheRecordsPlaceIsNeverWrittenThrough) {
  TempDir dir;
  const std::string listing = dir.path + "/FILES.BBS";
  WriteBytes(dir.path + "/victim", "someone's own");
  ASSERT_EQ(symlink((dir.path + "/victim").c_str(), UploaderRecordPath(listing).c_str()), 0);
  std::string error;
  EXPECT_FALSE(AppendUploaderRecord(listing, "A.ZIP", "Jo", Jan2, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir.path + "/victim"), "someone's own");
  EXPECT_TRUE(ReadUploaderRecords(listing).empty());

  // A hard link to another file in its place is that file too: not written either.
  ASSERT_EQ(unlink(UploaderRecordPath(listing).c_str()), 0);
  ASSERT_EQ(link((dir.path + "/victim").c_str(), UploaderRecordPath(listing).c_str()), 0);
  error.clear();
  EXPECT_FALSE(AppendUploaderRecord(listing, "A.ZIP", "Jo", Jan2, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir.path + "/victim"), "someone's own");
}

}  // namespace
}  // namespace quibe::terminal
