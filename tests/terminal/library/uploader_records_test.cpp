// The host's record of who uploaded what, beside an area's listing.
#include "terminal/library/uploader_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "terminal/library/area_files.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/list_rows.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/library/area_entries.h"

namespace quibe::terminal {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// One day and 83109 seconds (23:05:09) after 2027 begins in UTC.
constexpr std::int64_t Jan2 = 1798931109;  // 2027-01-02T23:05:09Z

// A record line is the file's name, the time in UTC and the uploader's name, parted by tabs and
// ended by a newline. A tab or newline kept in the uploader's name would therefore split the
// record; such bytes are removed with nothing put in their place, while the space in "Jo Caller"
// stays.
TEST(UploaderRecords, ALineForEachUploadItsControlBytesDroppedAndTheNameCut) {
  EXPECT_EQ(UploaderRecordPath("/srv/b/ul/FILES.BBS"), "/srv/b/ul/.FILES.BBS.uploaders");
  EXPECT_EQ(UploaderLine("A.ZIP", "Jo Caller", Jan2), "A.ZIP\t2027-01-02T23:05:09Z\tJo Caller\n");
  EXPECT_EQ(UploaderLine("A.ZIP", "Jo\tC\naller\x1b", Jan2),
            "A.ZIP\t2027-01-02T23:05:09Z\tJoCaller\n");
  EXPECT_EQ(UploaderLine("A.ZIP", std::string(100, 'n'), Jan2),
            "A.ZIP\t2027-01-02T23:05:09Z\t" + std::string(LongestUploaderName, 'n') + "\n");
}

// The two spellings of A.ZIP come under one key, looked up as a.zip, and the line appended later
// wins. B.TXT's only lines are malformed: one has "yesterday" for a time, the other stops after
// "2027" with no uploader. So one record is left, and B.TXT is loaded with no uploader.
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
  // Entries come in the listing's order, A.ZIP then B.TXT; UploadedBy() is null for a file without
  // a record.
  ASSERT_TRUE(entries[0].UploadedBy());
  EXPECT_EQ(entries[0].UploadedBy()->name, "Second");
  EXPECT_FALSE(entries[1].UploadedBy());
}

// Appending must fail with an error and leave the other file's bytes as they were, for a symbolic
// link and for a hard link alike.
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
  // A hard link is an ordinary directory entry, so an open that refuses symbolic links would still
  // accept it: this case needs a check of its own.
  ASSERT_EQ(link((dir.path + "/victim").c_str(), UploaderRecordPath(listing).c_str()), 0);
  // Cleared so that the message checked below can come only from the second attempt.
  error.clear();
  EXPECT_FALSE(AppendUploaderRecord(listing, "A.ZIP", "Jo", Jan2, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(dir.path + "/victim"), "someone's own");
}

// Reads one area in two ways, as entries from LoadAreaFiles and as rows of a ListRows filled by an
// AreaReader, and holds both to the same table of expected rows.
TEST(UploaderRecords, EveryRowOfAFileInTheRecordKnowsItsUploaderAsLongAsItLives) {
  TempDir dir;
  const std::string listing = dir.path + "/FILES.BBS";
  WriteBytes(listing,
             "-- Games --\r\nDOOM.ZIP  Doom\r\nQUAKE.ZIP  Quake\r\nGONE.ZIP  Gone\r\n"
             "HERE.ZIP  Here\r\nPLAIN.ZIP  Nobody's\r\n");
  WriteBytes(dir.path + "/DOOM.ZIP", "d");
  WriteBytes(dir.path + "/quake.zip", "q");  // on disk in another case
  WriteBytes(dir.path + "/HERE.ZIP", "h");   // goes after the list is read
  WriteBytes(dir.path + "/PLAIN.ZIP", "p");
  WriteBytes(dir.path + "/EXTRA.ZIP", "e");  // not listed
  std::string error;
  // GONE.ZIP gets a record though it was never on disk: an uploader is known for offline files
  // too. PLAIN.ZIP gets none.
  for (const char* name : {"DOOM.ZIP", "QUAKE.ZIP", "GONE.ZIP", "HERE.ZIP", "EXTRA.ZIP"}) {
    ASSERT_TRUE(AppendUploaderRecord(listing, name, std::string("By ") + name, Jan2, error));
  }
  std::vector<AreaEntry> read;
  ASSERT_TRUE(LoadAreaFiles(dir.path, listing, read, error)) << error;
  // The same area as a list holds it, each row made as the screens show it.
  ListRows listed;
  {
    // The reader lives in a scope of its own, so the rows must still give their facts and entries
    // after it is destroyed.
    AreaReader reader;
    ASSERT_TRUE(reader.Open(dir.path, listing, error)) << error;
    listed.BeginArea(reader.Area(1, true));
    while (reader.Next(listed)) {
    }
  }
  // Removed after both reads but before KnowFacts, so HERE.ZIP must come out offline from the
  // disk's state at that moment, not from when the list was read.
  ASSERT_EQ(unlink((dir.path + "/HERE.ZIP").c_str()), 0);
  for (AreaEntry& row : read) KnowFacts(row);
  std::vector<AreaEntry> shown;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    listed.KnowFacts(i);
    shown.push_back(listed.Entry(i));
  }
  struct Case {
    const char* text;
    bool header;
    bool offline;
    const char* uploader;  // none: ""
    const char* path;      // relative to the area's folder; offline: ""
  };
  // Listed rows in the listing's order, then the unlisted EXTRA.ZIP. QUAKE.ZIP keeps the listing's
  // spelling as its text, but its path has the disk's spelling, quake.zip.
  const Case cases[] = {
      {"-- Games --", true, false, "", ""},
      {"DOOM.ZIP", false, false, "By DOOM.ZIP", "DOOM.ZIP"},
      {"QUAKE.ZIP", false, false, "By QUAKE.ZIP", "quake.zip"},
      {"GONE.ZIP", false, true, "By GONE.ZIP", ""},
      {"HERE.ZIP", false, true, "By HERE.ZIP", ""},
      {"PLAIN.ZIP", false, false, "", "PLAIN.ZIP"},
      {"EXTRA.ZIP", false, false, "By EXTRA.ZIP", "EXTRA.ZIP"},
  };
  for (std::vector<AreaEntry>* way : {&read, &shown}) {
    std::vector<AreaEntry>& rows = *way;
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // A copy outlives the list it came from.
      const AreaEntry row = rows[i];
      // Overwrites the original, so the uploader and path checked below must be held by the copy
      // itself and not borrowed from the row it was made from.
      rows[i] = AreaEntry();
      const Case& c = cases[i];
      EXPECT_EQ(row.text, c.text);
      EXPECT_EQ(row.header, c.header) << c.text;
      EXPECT_EQ(row.Offline(), c.offline) << c.text;
      const Uploader* uploader = row.UploadedBy();
      EXPECT_EQ(uploader ? uploader->name : std::string(), c.uploader) << c.text;
      if (uploader) {
        EXPECT_EQ(uploader->uploaded, Jan2) << c.text;
      }
      // An empty expected path stands for no path at all, so the folder is not put before it.
      EXPECT_EQ(row.Path(), *c.path ? dir.path + "/" + c.path : std::string()) << c.text;
    }
  }
}

}  // namespace
}  // namespace quibe::terminal
