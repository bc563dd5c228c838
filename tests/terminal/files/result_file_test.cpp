/*
 * Checks the text a result file holds and how the file comes to its name. The text tests compare
 * whole strings: three lines for the user record, then four more when a request is handed off,
 * with values escaped so that each stays on its line. The file tests write into a directory of
 * their own, then look at both the content and the names left there, since a replacement must
 * leave no second name behind, whether it succeeds or fails.
 */
#include "terminal/files/result_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// The record behind the expected texts here; its three numbers differ, so swapped fields would
// show.
UserRecord Chosen() {
  UserRecord user;
  user.fileGroup = 2;
  user.fileArea = 17;
  user.optionFlags = 10;
  return user;
}

TEST(ResultFile, TheRecordAloneOrWithTheHandedOffRequest) {
  EXPECT_EQ(ResultFileText(Chosen(), nullptr), "FileGroup=2\nFileArea=17\nOptionFlags=10\n");
  const HandOffFields handOff{32, "/D +3 +17 ", "3 17", "games -"};
  EXPECT_EQ(ResultFileText(Chosen(), &handOff),
            "FileGroup=2\nFileArea=17\nOptionFlags=10\n"
            "Function=32\nData=/D +3 +17 \nAreas=3 17\nCodes=games -\n");
}

// Every control byte is escaped, and a backslash only where it would read as an escape, so
// a value never ends its line early and a DOS path stays as written.
TEST(ResultFile, AValueNeverHoldsALineEndAndAPathStaysAsWritten) {
  // A backslash is escaped only before a small x and two hex digits: \x86 becomes \x5Cx86, while
  // \xAG, \X41 and \x4 stay. The value with a NUL is given its length, 8, because a plain literal
  // would end at the NUL.
  const struct {
    const char* what;
    std::string value;
    std::string written;
  } cases[] = {
      {"a lone CR that would start a line of its own", "x\rFunction=33\r",
       "x\\x0DFunction=33\\x0D"},
      {"LF, NUL, Escape, 0x1F and DEL", std::string("a\nb\0c\x1b\x1f\x7f", 8),
       "a\\x0Ab\\x00c\\x1B\\x1F\\x7F"},
      {"a DOS path", "/U C:\\FILES\\NEW\\", "/U C:\\FILES\\NEW\\"},
      {"a backslash that would read as an escape", "C:\\x86\\xab", "C:\\x5Cx86\\x5Cxab"},
      {"a backslash that would not", "\\xAG \\X41 \\x4", "\\xAG \\X41 \\x4"},
      {"a backslash before a control byte", "C:\\\r", "C:\\\\x0D"},
      {"code page 437 bytes", "\xc4\xff\x80 ", "\xc4\xff\x80 "},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultFileValue(c.value), c.written) << c.what;

  // The CR and LF inside Data would otherwise start a second Function line, with 33 against the
  // real 31.
  const HandOffFields handOff{31, "x\rFunction=33\r\n+5 ", "5", "prog_howto"};
  EXPECT_EQ(ResultFileText(Chosen(), &handOff),
            "FileGroup=2\nFileArea=17\nOptionFlags=10\n"
            "Function=31\nData=x\\x0DFunction=33\\x0D\\x0A+5 \nAreas=5\nCodes=prog_howto\n");
}

// The order of a directory's entries is not specified, so a list of more than one name would need
// sorting before a comparison.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ResultFile, TheNewFileReplacesTheOldWholeAndLeavesNoOtherName) {
  testing::TempDir dir;
  const std::string path = dir.path + "/choice";
  std::string error;
  // Preparing leaves an empty file at the path, which the write then replaces.
  ASSERT_TRUE(PrepareResultFile(path, error)) << error;
  EXPECT_EQ(ReadBytes(path), "");
  ASSERT_TRUE(WriteResultFile(path, Chosen(), nullptr, error)) << error;
  EXPECT_EQ(ReadBytes(path), "FileGroup=2\nFileArea=17\nOptionFlags=10\n");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"choice"});
}

TEST(ResultFile, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  testing::TempDir dir;
  const std::string target = dir.path + "/precious";
  WriteBytes(target, "keep me\n");
  const std::string path = dir.path + "/choice";
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteResultFile(path, Chosen(), nullptr, error)) << error;
  EXPECT_EQ(ReadBytes(target), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadBytes(path), "FileGroup=2\nFileArea=17\nOptionFlags=10\n");
}

TEST(ResultFile, WhatCannotReplaceTheFileLeavesItAndNoOtherNameAndSaysWhy) {
  testing::TempDir dir;
  // A directory under the name cannot be replaced by a file.
  const std::string path = dir.path + "/choice";
  // The file inside keeps the directory from being empty and shows afterwards that it was left
  // alone.
  ASSERT_TRUE(std::filesystem::create_directory(path));
  WriteBytes(path + "/inside", "kept\n");
  std::string error;
  EXPECT_FALSE(WriteResultFile(path, Chosen(), nullptr, error));
  // A search limited to position 0 makes this a test of the prefix: the message must begin with
  // the path.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  EXPECT_EQ(ReadBytes(path + "/inside"), "kept\n");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"choice"});
}

}  // namespace

}  // namespace quibe::terminal
