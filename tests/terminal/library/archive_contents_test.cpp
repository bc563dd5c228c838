// An archive's table of contents, read out of real archives that zip and bsdtar make, within
// limits; and hostile ones: too many entries, a huge stated size, a broken header, a stream
// too long to read and one too slow.
#include "terminal/library/archive_contents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Stop = ArchiveContents::Stop;

// Runs the command inside the folder, so entry names are relative to it. A command that fails, or
// a tool that is not installed, fails the test. ASSERT needs a void function and leaves only this
// helper; the caller goes on.
void Archive(const std::string& folder, const std::string& command) {
  ASSERT_EQ(std::system(("cd '" + folder + "' && " + command + " >/dev/null 2>&1").c_str()), 0)
      << command;
}

// Opens the file for the read and closes it afterwards, so what the tests look at must not depend
// on the descriptor. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
ArchiveContents ContentsOf(const std::string& path, const ArchiveLimits& limits = {}) {
  const int fd = open(path.c_str(), O_RDONLY);
  EXPECT_NE(fd, -1) << path;
  ArchiveContents contents = ReadArchiveContents(fd, limits);
  close(fd);
  return contents;
}

// The same seed gives the same bytes on every run, and gzip cannot shrink them to any extent, so
// an archive of them stays about as long as its input.
std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

class ArchiveContentsTest : public ::testing::Test {
 protected:
  // The files go into a folder of their own and the archives are written beside it, so no archive
  // packs itself or an earlier one. The date is given in UTC, which makes the expected 1714564800
  // independent of the machine's time zone.
  void SetUp() override {
    mkdir((dir.path + "/in").c_str(), 0755);
    mkdir((dir.path + "/in/docs").c_str(), 0755);
    WriteBytes(dir.path + "/in/PROGRAM.EXE", std::string(1234, 'x'));
    WriteBytes(dir.path + "/in/docs/README.TXT", "read me\n");
    WriteBytes(dir.path + "/in/FILE_ID.DIZ", "DEMO v1.0\r\nA demo program\r\n");
    Archive(dir.path + "/in", "touch -d '2024-05-01 12:00:00 UTC' PROGRAM.EXE");
  }
  TempDir dir;
};

TEST_F(ArchiveContentsTest, EachKindListsItsEntriesWithSizesDatesAndItsDescription) {
  const struct {
    const char* name;
    const char* command;
  } kinds[] = {
      {"A.ZIP", "zip -q -r ../A.ZIP PROGRAM.EXE docs FILE_ID.DIZ"},
      {"A.TGZ", "bsdtar -czf ../A.TGZ PROGRAM.EXE docs FILE_ID.DIZ"},
      {"A.TBZ", "bsdtar -cjf ../A.TBZ PROGRAM.EXE docs FILE_ID.DIZ"},
      {"A.TXZ", "bsdtar -cJf ../A.TXZ PROGRAM.EXE docs FILE_ID.DIZ"},
      {"A.7Z", "bsdtar --format 7zip -cf ../A.7Z PROGRAM.EXE docs FILE_ID.DIZ"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Archive(dir.path + "/in", kind.command);
    const ArchiveContents contents = ContentsOf(dir.path + "/" + kind.name);
    ASSERT_TRUE(contents.archive);
    EXPECT_EQ(contents.stop, Stop::None);
    EXPECT_EQ(contents.description, "DEMO v1.0\r\nA demo program\r\n");
    bool program = false, readme = false;
    // Entries are looked up by name, since their order and the entry for the docs folder itself
    // are not what is tested.
    for (const ArchiveEntryFacts& entry : contents.entries) {
      if (entry.name == "PROGRAM.EXE") {
        program = true;
        EXPECT_EQ(entry.size, 1234u);
        EXPECT_EQ(entry.modified, 1714564800);
      }
      if (entry.name == "docs/README.TXT") {
        readme = true;
        EXPECT_EQ(entry.size, 8u);
      }
    }
    // Without these flags an empty table would pass, because the checks in the loop would not run.
    EXPECT_TRUE(program && readme) << contents.entries.size();
  }
}

TEST_F(ArchiveContentsTest, TextIsNoArchive) {
  WriteBytes(dir.path + "/PLAIN.TXT", "Just some text\nof two lines\n");
  EXPECT_FALSE(ContentsOf(dir.path + "/PLAIN.TXT").archive);
  WriteBytes(dir.path + "/EMPTY", "");
  EXPECT_FALSE(ContentsOf(dir.path + "/EMPTY").archive);
}

TEST_F(ArchiveContentsTest, TooManyEntriesStopAtTheLimit) {
  // None of the fixture's own files begins with E, so the pattern packs exactly these 40, which is
  // 15 more than the limit.
  for (int i = 0; i < 40; ++i) WriteBytes(dir.path + "/in/E" + std::to_string(i), "e");
  Archive(dir.path + "/in", "zip -q ../MANY.ZIP E*");
  ArchiveLimits limits;
  limits.entries = 25;
  const ArchiveContents contents = ContentsOf(dir.path + "/MANY.ZIP", limits);
  EXPECT_TRUE(contents.archive);
  EXPECT_EQ(contents.entries.size(), 25u);
  EXPECT_EQ(contents.stop, Stop::Entries);
}

// A tar header's checksum, as the format sums it: every byte, the checksum field as blanks.
void Checksum(std::string& header) {
  // The blanks must be in place before the sum is taken, or the old checksum would count towards
  // the new one.
  header.replace(148, 8, 8, ' ');
  unsigned sum = 0;
  // The cast matters where char is signed: a byte such as 0x80 must add 128, not take 128 away.
  for (std::size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(header[i]);
  char field[8];
  // Six octal digits are enough, as 512 bytes of 255 add up to 130560, octal 377000. With the
  // closing NUL they fill seven bytes, and the eighth stays blank.
  std::snprintf(field, sizeof field, "%06o", sum);
  header.replace(148, 7, field, 7);
  header[154] = '\0';
}

TEST_F(ArchiveContentsTest, AHugeStatedSizeIsShownAndNothingIsUnpacked) {
  // The ustar format puts PROGRAM.EXE's own header in the first 512 bytes, with no extended header
  // before it, so the offsets below hold.
  Archive(dir.path + "/in", "bsdtar --format ustar -cf ../HUGE.TAR PROGRAM.EXE docs/README.TXT");
  std::string tar = ReadBytes(dir.path + "/HUGE.TAR");
  ASSERT_GE(tar.size(), 1024u);
  // The first entry states 8 GiB, base-256 past that: 2^62 bytes.
  std::string header = tar.substr(0, 512);
  // The size field is the 12 bytes from 124 to 135. The high bit of its first byte marks a binary
  // number, highest byte first. Byte 128 has seven bytes after it, so 0x40 there is worth 64 times
  // 2^56, which is 2^62.
  header.replace(124, 12, 12, '\0');
  header[124] = static_cast<char>(0x80);
  header[128] = static_cast<char>(0x40);  // 2^62
  // The sum covers the size field, so it is taken after the edits; otherwise the header would
  // count as damaged instead of huge.
  Checksum(header);
  tar.replace(0, 512, header);
  WriteBytes(dir.path + "/HUGE.TAR", tar);
  const ArchiveContents contents = ContentsOf(dir.path + "/HUGE.TAR");
  ASSERT_TRUE(contents.archive);
  ASSERT_GE(contents.entries.size(), 1u);
  EXPECT_EQ(contents.entries[0].name, "PROGRAM.EXE");
  EXPECT_EQ(contents.entries[0].size, 1ull << 62);
  EXPECT_EQ(contents.entries.size(), 1u);  // what lies past it cannot be found
  EXPECT_NE(contents.stop, Stop::None);
}

TEST_F(ArchiveContentsTest, ABrokenHeaderEndsTheTableWhereItIs) {
  Archive(dir.path + "/in", "bsdtar --format ustar -cf ../BROKEN.TAR PROGRAM.EXE FILE_ID.DIZ");
  std::string tar = ReadBytes(dir.path + "/BROKEN.TAR");
  // The second header (after PROGRAM.EXE's 512 + 1536 bytes) gets a wrong checksum.
  ASSERT_GE(tar.size(), 2048u + 512u);
  // The first of the six checksum digits. A true sum is at most octal 377000, so a leading 7 is
  // wrong whatever the header holds.
  tar[2048 + 148] = '7';
  WriteBytes(dir.path + "/BROKEN.TAR", tar);
  const ArchiveContents contents = ContentsOf(dir.path + "/BROKEN.TAR");
  ASSERT_TRUE(contents.archive);
  ASSERT_EQ(contents.entries.size(), 1u);
  EXPECT_EQ(contents.entries[0].name, "PROGRAM.EXE");
  EXPECT_EQ(contents.stop, Stop::Damaged);
  // A zip whose directory's header is broken is a zip with nothing to list, not some other
  // file.
  Archive(dir.path + "/in", "zip -q ../BROKEN.ZIP PROGRAM.EXE");
  std::string zip = ReadBytes(dir.path + "/BROKEN.ZIP");
  // This signature starts an entry of the zip's central directory. The entry's local header ends
  // in other bytes, 3 and 4, and the packed file is a run of x, so the first match is the right
  // one.
  const std::size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  zip[central + 3] = '\x09';  // the central directory's entry is no entry
  WriteBytes(dir.path + "/BROKEN.ZIP", zip);
  const ArchiveContents broken = ContentsOf(dir.path + "/BROKEN.ZIP");
  EXPECT_TRUE(broken.archive);
  EXPECT_TRUE(broken.entries.empty());
}

TEST_F(ArchiveContentsTest, AStreamPastTheBytesOrTheTimeIsCutThere) {
  // Eight files of 100,000 random bytes give a stream of about 800,000 bytes, packed or unpacked.
  // The limit of 200,000 therefore falls after the first entry and well before the eighth.
  for (int i = 0; i < 8; ++i) {
    WriteBytes(dir.path + "/in/R" + std::to_string(i), Random(100000, static_cast<unsigned>(i)));
  }
  Archive(dir.path + "/in", "bsdtar -czf ../LONG.TGZ R*");
  ArchiveLimits bytes;
  bytes.bytes = 200000;
  const ArchiveContents cut = ContentsOf(dir.path + "/LONG.TGZ", bytes);
  EXPECT_TRUE(cut.archive);
  EXPECT_EQ(cut.stop, Stop::Bytes);
  EXPECT_GE(cut.entries.size(), 1u);
  EXPECT_LT(cut.entries.size(), 8u);

  // A clock that moves a second at each look: a limit of five seconds stops it.
  ArchiveLimits slow;
  slow.time = std::chrono::seconds(5);
  std::chrono::milliseconds clock{0};
  // The clock is held by reference, so each look moves it on and the limit is reached after a few
  // looks, however fast the machine is.
  slow.now = [&clock] { return clock += std::chrono::seconds(1); };
  const ArchiveContents late = ContentsOf(dir.path + "/LONG.TGZ", slow);
  EXPECT_EQ(late.stop, Stop::Time);
  EXPECT_LT(late.entries.size(), 8u);
  EXPECT_EQ(ContentsOf(dir.path + "/LONG.TGZ").entries.size(), 8u);  // whole without limits
}

}  // namespace
}  // namespace quibe::terminal
