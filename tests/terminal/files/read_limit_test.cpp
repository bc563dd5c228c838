// What the host reads of a file it caps: its first bytes up to the limit, the rest as the
// file's end, in text and in binary mode, on sparse files far larger than the limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/files/host_files.h"
#include "tests/host/sparse_file.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::MakeSparseFile;
using testing::TempDir;

constexpr std::uint64_t Limit = SettingsFileLimit;
constexpr off_t Huge = off_t{3} << 30;  // a hole, but for the texts written into it

std::string ReadAll(std::FILE* file) {
  std::string bytes;
  char block[65536];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, count);
  return bytes;
}

// The section just inside the limit, its last line cut by it, and one far past it.
const std::string Inside = "\n[Inside]\nKey=1\nLast=abc";
const std::string Past = "\n[Past]\nKey=2\n";

class ReadLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeSparseFile(
        path, Huge,
        {{static_cast<off_t>(Limit - Inside.size()), Inside + "def\n"}, {Huge / 2, Past}});
  }
  TempDir dir;
  const std::string path = dir.path + "/QUIBE.INI";
};

TEST_F(ReadLimit, ATextReadEndsAtTheLimitEachTimeItStartsAgain) {
  bool cut = false;
  std::FILE* file = OpenHostFile(path, "r", {.limit = Limit, .cut = &cut});
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(cut);
  for (int pass = 0; pass < 2; ++pass) {
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.size(), Limit) << "pass " << pass;
    EXPECT_EQ(text.substr(text.size() - Inside.size()), Inside) << "pass " << pass;
    EXPECT_EQ(text.find("[Past]"), std::string::npos) << "pass " << pass;
    std::rewind(file);
  }
  std::fclose(file);
}

TEST_F(ReadLimit, ABinaryReadEndsAtTheLimitAndSeeksWithinIt) {
  bool cut = false;
  std::FILE* file = OpenHostFile(path, "rb", {.limit = Limit, .cut = &cut});
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(cut);
  const std::string bytes = ReadAll(file);
  EXPECT_EQ(bytes.size(), Limit);
  EXPECT_EQ(bytes.substr(bytes.size() - Inside.size()), Inside);

  // A place noted with ftell is found again, and the end is the limit's.
  ASSERT_EQ(std::fseek(file, static_cast<long>(Limit - Inside.size()), SEEK_SET), 0);
  EXPECT_EQ(std::ftell(file), static_cast<long>(Limit - Inside.size()));
  char start[10] = {};
  ASSERT_EQ(std::fread(start, 1, 9, file), 9u);
  EXPECT_STREQ(start, "\n[Inside]");
  EXPECT_EQ(std::ftell(file), static_cast<long>(Limit - Inside.size() + 9));
  ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(file), static_cast<long>(Limit));
  ASSERT_EQ(std::fseek(file, static_cast<long>(Huge / 2), SEEK_SET), 0);
  EXPECT_EQ(ReadAll(file), "");
  EXPECT_NE(std::fseek(file, -1, SEEK_SET), 0);
  std::fclose(file);
}

TEST_F(ReadLimit, AFileIsCutOnlyWhenItHoldsMoreThanTheLimit) {
  const struct {
    off_t size;
    bool cut;
  } cases[] = {
      {0, false}, {static_cast<off_t>(Limit), false}, {static_cast<off_t>(Limit + 1), true}};
  for (const auto& c : cases) {
    MakeSparseFile(path, c.size, {});
    for (const char* mode : {"r", "rb"}) {
      bool cut = !c.cut;
      std::FILE* file = OpenHostFile(path, mode, {.limit = Limit, .cut = &cut});
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(cut, c.cut) << c.size << " bytes, mode " << mode;
      EXPECT_EQ(ReadAll(file).size(), std::min<std::uint64_t>(c.size, Limit)) << mode;
      std::fclose(file);
    }
  }
}

}  // namespace

}  // namespace quibe::terminal
