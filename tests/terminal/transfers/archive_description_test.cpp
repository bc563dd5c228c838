// An uploaded archive's own description, read out of real archives that zip and bsdtar make.
#include "terminal/transfers/archive_description.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/library/archive_member.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Runs a command line of the test's own (the archivers), in folder.
void Archive(const std::string& folder, const std::string& command) {
  // The folder stands in single quotes, so its path must not contain one. ASSERT leaves only this
  // function: after a failed archiver the calling test still goes on, and its own checks fail
  // next.
  ASSERT_EQ(std::system(("cd '" + folder + "' && " + command + " >/dev/null").c_str()), 0)
      << command;
}

std::vector<std::string> DescriptionOf(const std::string& path) {
  // ArchiveDescription works on an open descriptor and leaves closing it to the caller. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value.
  const int fd = open(path.c_str(), O_RDONLY);
  EXPECT_NE(fd, -1) << path;
  std::vector<std::string> lines = ArchiveDescription(fd);
  close(fd);
  return lines;
}

TEST(DescriptionLines, ControlBytesGoAndLinesAreCutToTheListingsWidth) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string wide(60, 'W');
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r\n";
  std::vector<std::string> firstTwenty;
  for (int i = 0; i < 20; ++i) firstTwenty.push_back("line " + std::to_string(i));
  // Colour sequences go as a whole, the bell vanishes and the tab turns into a blank. Blank lines
  // before the text are dropped, 60 W's are cut to 45, byte 0x1a ends the text, and of 30 lines
  // the first 20 stay. Some literals are split in two because a hex escape takes in every hex
  // digit that follows: "\x07" joined to "bell" would swallow the b.
  const Case cases[] = {
      {"DEMO v1.0\r\n  an example\r\n", {"DEMO v1.0", "an example"}},
      {"\x1b[1;33mBright\x1b[0m \x07"
       "bell\tand tab\r\n",
       {"Bright bell and tab"}},
      {"\r\n\r\n   \r\nafter blanks\r\n\r\n", {"after blanks"}},
      {wide + "\n", {std::string(45, 'W')}},
      {"kept\x1a"
       "after the end mark\r\n",
       {"kept"}},
      {"| bar first\n+ plus first\n", {"| bar first", "+ plus first"}},
      {"\xb0\xb1\xb2 CP437 art\n", {"\xb0\xb1\xb2 CP437 art"}},
      {many, firstTwenty},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DescriptionLines(c.bytes), c.lines) << c.bytes;
}

class ArchiveDescriptions : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override { WriteBytes(dir.path + "/PROG.EXE", std::string(5000, 'x')); }
};

TEST_F(ArchiveDescriptions, ADizOrSdiAtTheTopIsReadFromEachArchiverFormat) {
  WriteBytes(dir.path + "/FILE_ID.DIZ", "Top line\r\nSecond line\r\n");
  WriteBytes(dir.path + "/desc.sdi", "From the SDI\r\n");
  Archive(dir.path, "zip -q DIZ.ZIP PROG.EXE FILE_ID.DIZ");
  Archive(dir.path, "zip -q SDI.ZIP PROG.EXE desc.sdi");
  // The SDI is stored first here, yet the DIZ must win, so the choice does not go by the order in
  // the archive.
  Archive(dir.path, "zip -q BOTH.ZIP desc.sdi FILE_ID.DIZ");
  Archive(dir.path, "bsdtar -czf DIZ.TGZ PROG.EXE FILE_ID.DIZ");
  Archive(dir.path, "bsdtar --format 7zip -cf DIZ.7Z PROG.EXE FILE_ID.DIZ");
  const std::vector<std::string> diz = {"Top line", "Second line"};
  EXPECT_EQ(DescriptionOf(dir.path + "/DIZ.ZIP"), diz);
  EXPECT_EQ(DescriptionOf(dir.path + "/SDI.ZIP"), std::vector<std::string>{"From the SDI"});
  EXPECT_EQ(DescriptionOf(dir.path + "/BOTH.ZIP"), diz);
  EXPECT_EQ(DescriptionOf(dir.path + "/DIZ.TGZ"), diz);
  EXPECT_EQ(DescriptionOf(dir.path + "/DIZ.7Z"), diz);
}

TEST_F(ArchiveDescriptions, NoneFromAnythingElse) {
  mkdir((dir.path + "/deep").c_str(), 0755);
  WriteBytes(dir.path + "/deep/FILE_ID.DIZ", "Not at the top\r\n");
  Archive(dir.path, "zip -q DEEP.ZIP PROG.EXE deep/FILE_ID.DIZ");
  Archive(dir.path, "zip -q PLAIN.ZIP PROG.EXE");
  WriteBytes(dir.path + "/FILE_ID.DIZ", "secret\r\n");
  Archive(dir.path, "zip -q -P secret LOCKED.ZIP FILE_ID.DIZ");
  WriteBytes(dir.path + "/NOTES.TXT", "FILE_ID.DIZ\r\nplain text that names one\r\n");
  // Forty bytes reach little further than the first member's header, which is 30 bytes and the 8
  // of PROG.EXE, so the archive breaks off before its directory. Like the encrypted and the plain
  // files, it must give an empty result.
  WriteBytes(dir.path + "/TRUNC.ZIP", testing::ReadBytes(dir.path + "/PLAIN.ZIP").substr(0, 40));
  for (const char* name :
       {"DEEP.ZIP", "PLAIN.ZIP", "LOCKED.ZIP", "NOTES.TXT", "TRUNC.ZIP", "PROG.EXE"}) {
    EXPECT_TRUE(DescriptionOf(dir.path + "/" + name).empty()) << name;
  }
}

TEST_F(ArchiveDescriptions, AHugeDizIsReadOnlyAsFarAsTheLimit) {
  // Compressed it is small; read whole it would be 35 MB.
  std::string huge;
  // Each line is 33 characters and CR LF, 35 bytes, a million times over.
  for (int i = 0; i < 1000000; ++i) huge += "a line of a very long FILE_ID.DIZ\r\n";
  WriteBytes(dir.path + "/FILE_ID.DIZ", huge);
  Archive(dir.path, "zip -q HUGE.ZIP FILE_ID.DIZ");
  const int fd = open((dir.path + "/HUGE.ZIP").c_str(), O_RDONLY);
  ASSERT_NE(fd, -1);
  // Reading the member directly shows the limit at work: the bytes are exactly the beginning of
  // the text, and cut tells that more was there.
  const auto member = ReadArchiveMember(
      fd, [](std::string_view name) { return name == "FILE_ID.DIZ"; }, LongestArchiveDescription);
  ASSERT_TRUE(member.has_value());
  EXPECT_EQ(member->bytes, huge.substr(0, LongestArchiveDescription));
  EXPECT_TRUE(member->cut);
  // The descriptor is used a second time without being moved back, so ArchiveDescription must not
  // depend on where the read before it stopped.
  const std::vector<std::string> lines = ArchiveDescription(fd);
  close(fd);
  // A text cut at the limit still fills the description up to its full number of lines.
  ASSERT_EQ(lines.size(), MostArchiveDescriptionLines);
  EXPECT_EQ(lines.front(), "a line of a very long FILE_ID.DIZ");
}

}  // namespace
}  // namespace quibe::terminal
