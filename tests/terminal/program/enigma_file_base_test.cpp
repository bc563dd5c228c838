// A board imported from ENiGMA½ lists its files as ENiGMA does: the descriptions, and the
// order, come from ENiGMA's own file base (an SQLite database made here with ENiGMA's schema
// by Debian's sqlite3), which the import reads without writing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

// ENiGMA's file table and its meta table as its database code creates them.
constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS file (
    file_id                 INTEGER PRIMARY KEY,
    area_tag                VARCHAR NOT NULL,
    file_sha256             VARCHAR NOT NULL,
    file_name,
    storage_tag             VARCHAR NOT NULL,
    storage_tag_rel_path    VARCHAR DEFAULT NULL,
    desc,
    desc_long,
    upload_timestamp        DATETIME NOT NULL
);
CREATE INDEX IF NOT EXISTS file_by_area_tag_index ON file (area_tag);
CREATE TABLE IF NOT EXISTS file_meta (
    file_id         INTEGER NOT NULL,
    meta_name       VARCHAR NOT NULL,
    meta_value      VARCHAR NOT NULL,
    UNIQUE(file_id, meta_name, meta_value),
    FOREIGN KEY(file_id) REFERENCES file(file_id) ON DELETE CASCADE
);
)";

// Oldest first, as uploads come: ENiGMA lists the newest first.
constexpr const char* Files = R"(
INSERT INTO file VALUES (1, 'retro', 'aa', 'OLDER.ZIP', 'retro_files', NULL, '',
  'Older file' || char(13) || char(10) || 'from its FILE_ID.DIZ', '2023-01-05T10:00:00.000Z');
INSERT INTO file VALUES (2, 'retro', 'bb', 'TWO WORDS.ZIP', 'retro_files', NULL, 'A blank',
  NULL, '2023-06-01T10:00:00.000Z');
INSERT INTO file VALUES (3, 'retro', 'cc', 'DEEP.ZIP', 'retro_files', 'sub', 'In a subfolder',
  NULL, '2023-07-01T10:00:00.000Z');
INSERT INTO file VALUES (4, 'retro', 'dd', 'NEWEST.ZIP', 'retro_files', NULL,
  'The newest upload, caf' || char(233), NULL, '2024-05-02T10:00:00.000Z');
INSERT INTO file VALUES (5, 'other', 'ee', 'OTHER.ZIP', 'retro_files', NULL, 'Not this area',
  NULL, '2024-06-02T10:00:00.000Z');
INSERT INTO file_meta VALUES (4, 'byte_size', '6');
)";

constexpr const char* Config = R"(
general: {
    boardName: Retro Haven
}
fileBase: {
    storageTags: {
        retro_files: retro
    }
    areas: {
        retro: {
            name: Retro Files
            storageTags: [ "retro_files" ]
        }
    }
}
)";

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// ENiGMA's folders and its base under dir/enigma, the area retro's files in its folder.
std::string MakeEnigma(const TempDir& dir) {
  const std::string enigma = dir.path + "/enigma";
  for (const char* folder : {"", "/config", "/db", "/file_base", "/file_base/retro"}) {
    EXPECT_EQ(mkdir((enigma + folder).c_str(), 0755), 0) << folder;
  }
  WriteBytes(enigma + "/config/config.hjson", Config);
  for (const char* name : {"OLDER.ZIP", "TWO WORDS.ZIP", "NEWEST.ZIP", "EXTRA.TXT"}) {
    WriteBytes(enigma + "/file_base/retro/" + name, "PK\x03\x04..");
  }
  WriteBytes(dir.path + "/base.sql", std::string(Schema) + Files);
  EXPECT_EQ(Shell("sqlite3 '" + enigma + "/db/file.sqlite3' < '" + dir.path + "/base.sql'"), 0)
      << "Debian's sqlite3 is needed";
  return enigma;
}

// quibe-catalog import enigma of dir/enigma into dir/board, its stderr into dir/err.
int Import(const TempDir& dir) {
  return Shell("'" QUIBE_BUILD_ROOT "/tools/quibe-catalog' import enigma '" + dir.path +
               "/enigma/config/config.hjson' '" + dir.path + "/board' 2>'" + dir.path + "/err'");
}

TEST(EnigmaFileBase, TheImportedAreaListsTheBasesDescriptionsNewestFirst) {
  TempDir dir;
  const std::string enigma = MakeEnigma(dir);
  const std::string base = enigma + "/db/file.sqlite3";
  const std::string before = ReadBytes(base);
  ASSERT_FALSE(before.empty());

  const std::string board = dir.path + "/board";
  ASSERT_EQ(Import(dir), 0) << ReadBytes(dir.path + "/err");
  const std::string err = ReadBytes(dir.path + "/err");
  EXPECT_NE(err.find("quibe-catalog: enigma: area retro: 1 of its files in the file base lie "
                     "outside its directory and are not listed\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("quibe-catalog: enigma: area retro: 1 of its files have names a listing "
                     "cannot hold"),
            std::string::npos)
      << err;
  EXPECT_EQ(ReadBytes(base), before) << "the file base is only read";
  EXPECT_EQ(ReadBytes(enigma + "/file_base/retro/FILES.BBS"), "") << "nothing goes in its folder";

  WriteBytes(dir.path + "/DOOR32.SYS",
             "0\r\n0\r\n28800\r\nTest BBS\r\n1\r\nJane Doe\r\nJane\r\n10\r\n60\r\n1\r\n1\r\n");
  PtySession::Launch launch;
  launch.arguments = {"--system-dir",       board,        "--module",
                      board + "/QUIBE.EXE", "--dropfile", dir.path + "/DOOR32.SYS",
                      "--charset",          "utf8"};
  launch.environment.push_back("TZ=UTC");
  auto session = std::make_unique<PtySession>(launch);
  PtySession& s = *session;
  ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Retro Files") != std::string::npos; }))
      << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Row(2).find("(Area files)") != std::string::npos &&
           s.Row(24).find("Batch:") != std::string::npos;
  })) << s.Screen();
  // The base's order and descriptions (é from UTF-8 through code page 437 and back), the long
  // one where there is no short one; then the files on disk the listing lacks.
  EXPECT_EQ(s.Row(3).rfind(" NEWEST.ZIP", 0), 0u) << s.Screen();
  EXPECT_NE(s.Row(3).find("The newest upload, café"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Row(4).rfind(" OLDER.ZIP", 0), 0u) << s.Screen();
  EXPECT_NE(s.Row(4).find("Older file"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("EXTRA.TXT"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("TWO WORDS.ZIP"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("DEEP.ZIP"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("OTHER.ZIP"), std::string::npos) << s.Screen();
  // The long description's further line, shown for the file the bar is on.
  s.Send("\x1b[B");
  EXPECT_TRUE(s.WaitUntil([&] {
    return s.Screen().find("from its FILE_ID.DIZ") != std::string::npos;
  })) << s.Screen();
}

// Callers' uploads through quibe as a native door go into the area's folder and its listing,
// never into ENiGMA's base: imported again, the listing follows the base and keeps their
// entries, but not those of files gone from the folder nor another of a file the base holds.
TEST(EnigmaFileBase, ImportedAgainTheListingKeepsWhatCallersUploadedThroughQuibe) {
  TempDir dir;
  const std::string enigma = MakeEnigma(dir);
  ASSERT_EQ(Import(dir), 0) << ReadBytes(dir.path + "/err");
  const std::string listing = dir.path + "/board/FILES1.BBS";
  const std::string fromBase = ReadBytes(listing);
  ASSERT_NE(fromBase.find("NEWEST.ZIP The newest upload"), std::string::npos) << fromBase;
  WriteBytes(enigma + "/file_base/retro/MINE.ZIP", "PK\x03\x04..");
  WriteBytes(listing, fromBase +
                          "MINE.ZIP     A caller's upload\r\n"
                          "             | its second line\r\n"
                          "GONE.ZIP     Uploaded, then deleted by the sysop\r\n"
                          "newest.zip   Another description of a file the base holds\r\n");
  ASSERT_EQ(Import(dir), 0) << ReadBytes(dir.path + "/err");
  EXPECT_EQ(ReadBytes(listing), fromBase +
                                    "MINE.ZIP     A caller's upload\r\n"
                                    "             | its second line\r\n");
  EXPECT_NE(ReadBytes(dir.path + "/err")
                .find("quibe-catalog: enigma: area retro: 1 of its files are not in the file "
                      "base (uploads through Quibe): they keep their descriptions from its "
                      "earlier listing\n"),
            std::string::npos)
      << ReadBytes(dir.path + "/err");
}

}  // namespace
}  // namespace quibe::testing
