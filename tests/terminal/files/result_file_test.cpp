/*
 * Pins the exact text ResultFileText builds from a user record, with or without hand-off fields,
 * and the way WriteResultFile puts that text at a path. Each disk test works in its own temporary
 * directory and looks at the bytes afterwards. Two of them also compare the directory's names, so
 * a helper file left beside the result would fail them.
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

UserRecord Chosen() {
  UserRecord user;
  user.fileGroup = 2;
  user.fileArea = 17;
  user.optionFlags = 10;
  return user;
}

TEST(ResultFile, TheRecordAloneOrWithTheHandedOffRequest) {
  EXPECT_EQ(ResultFileText(Chosen(), nullptr), "FileGroup=2\nFileArea=17\nOptionFlags=10\n");
  // The data value ends in a blank, and the expected Data line keeps it: values are written as
  // they stand, not trimmed.
  const HandOffFields handOff{32, "/D +3 +17 ", "3 17", "games -"};
  EXPECT_EQ(ResultFileText(Chosen(), &handOff),
            "FileGroup=2\nFileArea=17\nOptionFlags=10\n"
            "Function=32\nData=/D +3 +17 \nAreas=3 17\nCodes=games -\n");
}

// Directory order is unspecified, so comparing the result with a fixed list works only while one
// name is expected.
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
  // A plain open for writing would follow this link and overwrite the target, so the name itself
  // has to be replaced.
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
  ASSERT_TRUE(std::filesystem::create_directory(path));
  WriteBytes(path + "/inside", "kept\n");
  std::string error;
  EXPECT_FALSE(WriteResultFile(path, Chosen(), nullptr, error));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check: the message must begin with the path, a colon and a blank.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  EXPECT_EQ(ReadBytes(path + "/inside"), "kept\n");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"choice"});
}

}  // namespace

}  // namespace quibe::terminal
