/*
 * Checks how DOS-style names are matched to files on a case-sensitive file system, and how the
 * files found are then opened. ResolveFileName turns backslashes into slashes and adopts the case
 * found on disk. OpenHostFile gives DOS text rules to \"r\" and the plain bytes to \"rb\".
 */
#include "terminal/files/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "terminal/files/host_files.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

// Reads on from the current position and closes the file, so the caller must not use it
// afterwards.
std::string ReadAll(std::FILE* file) {
  std::string text;
  char block[64];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, count);
  std::fclose(file);
  return text;
}

// A doubled slash becomes one, while a \".\" part is kept.
TEST(FileNames, DosNamesFindFilesWhateverTheirCase) {
  TempDir dir;
  mkdir((dir.path + "/Board").c_str(), 0755);
  WriteBytes(dir.path + "/Board/FGROUPS.PB", "g");
  WriteBytes(dir.path + "/Board/filecfg.pro", "a");
  const std::string found = dir.path + "/Board/FGROUPS.PB";
  const struct {
    std::string asked;
    std::string resolved;
  } cases[] = {
      {dir.path + "\\Board\\FGROUPS.PB", found},
      {dir.path + "\\board\\fgroups.pb", found},
      {dir.path + "/BOARD/Fgroups.Pb", found},
      {dir.path + "//board/./FGROUPS.PB", dir.path + "/Board/./FGROUPS.PB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(ResolveFileName(c.asked), c.resolved);
  }
  EXPECT_EQ(ResolveFileName(dir.path + "\\BOARD\\FILECFG.PRO"), dir.path + "/Board/filecfg.pro");
  // A file not there yet is named in the directory that is: the activity file to create.
  EXPECT_EQ(ResolveFileName(dir.path + "\\board\\USERDOES.1"), dir.path + "/Board/USERDOES.1");
  // With no such directory to match, only the separators change.
  EXPECT_EQ(ResolveFileName(dir.path + "\\missing\\X"), dir.path + "/missing/X");
}

TEST(FileNames, TheExactNameWinsOverOneInAnotherCase) {
  TempDir dir;
  WriteBytes(dir.path + "/quibe.ini", "lower");
  WriteBytes(dir.path + "/QUIBE.INI", "upper");
  EXPECT_EQ(ResolveFileName(dir.path + "/quibe.ini"), dir.path + "/quibe.ini");
  // Neither file has the asked spelling. 'Q' is 0x51 and 'q' is 0x71, so QUIBE.INI comes first.
  EXPECT_EQ(ResolveFileName(dir.path + "/Quibe.Ini"), dir.path + "/QUIBE.INI");  // byte order
  EXPECT_TRUE(NamesFile(dir.path + "/fgroups.PB", "FGROUPS.PB"));
  EXPECT_FALSE(NamesFile(dir.path + "/FGROUPS.PBX", "FGROUPS.PB"));
}

// Only a carriage return directly before a line feed is dropped; the one inside \"lone\\rcr\"
// stays.
TEST(HostFiles, TextReadsSeeLineFeedsAndBinaryReadsTheBytes) {
  TempDir dir;
  const std::string path = dir.path + "/QUIBE.INI";
  WriteBytes(path, "[Colors]\r\nBracket = 4\r\nlone\rcr\r\n");
  std::FILE* text = OpenHostFile(path, "r");
  ASSERT_NE(text, nullptr);
  char line[64];
  ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
  EXPECT_STREQ(line, "[Colors]\n");
  // The text stream must allow seeking, as the first line has already been consumed.
  std::rewind(text);
  EXPECT_EQ(ReadAll(text), "[Colors]\nBracket = 4\nlone\rcr\n");
  std::FILE* binary = OpenHostFile(path, "rb");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(ReadAll(binary), "[Colors]\r\nBracket = 4\r\nlone\rcr\r\n");

  WriteBytes(dir.path + "/EMPTY", "");
  std::FILE* empty = OpenHostFile(dir.path + "/EMPTY", "r");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ReadAll(empty), "");
}

// The ^Z itself is not delivered either, and no line end is added in its place.
TEST(HostFiles, TextReadsEndAtControlZAndBinaryReadsGoOn) {
  TempDir dir;
  const std::string path = dir.path + "/QUIBE.INI";
  // A settings file as a DOS editor saves it: the last line, then ^Z, then what follows it.
  WriteBytes(path, "[Functions]\r\nData=abc\r\n\x1a\x1a junk\r\nData=xyz\r\n");
  std::FILE* text = OpenHostFile(path, "r");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ReadAll(text), "[Functions]\nData=abc\n");
  WriteBytes(path, "Data=abc\x1a");  // ^Z right after the value, no line end
  text = OpenHostFile(path, "r");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ReadAll(text), "Data=abc");
  std::FILE* binary = OpenHostFile(path, "rb");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(ReadAll(binary), "Data=abc\x1a");
}

TEST(HostFiles, ADirectoryIsNoFile) {
  TempDir dir;
  // Cleared so that EISDIR can only come from the call below.
  errno = 0;
  // On Linux a plain fopen for reading accepts a directory and only the reads fail, so the refusal
  // has to come at opening.
  EXPECT_EQ(OpenHostFile(dir.path, "rb"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(OpenHostFile(dir.path + "/none", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace

}  // namespace quibe::terminal
