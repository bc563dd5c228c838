// The board's index of files by content: built from the areas' directories, and a match
// that no longer holds on the disk counting for nothing.
#include "terminal/transfers/dupe_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "terminal/transfers/file_hash.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::TempDir;
using testing::WriteBytes;

std::string HashOfPath(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  const std::string sha = Sha256OfFile(fd);
  close(fd);
  return sha;
}

TEST(FileHash, TheSha256OfAFilesBytes) {
  TempDir dir;
  WriteBytes(dir.path + "/abc", "abc");
  WriteBytes(dir.path + "/empty", "");
  WriteBytes(dir.path + "/big", std::string(200000, 'a'));
  EXPECT_EQ(HashOfPath(dir.path + "/abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HashOfPath(dir.path + "/empty"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HashOfPath(dir.path + "/big").size(), 64u);
  EXPECT_NE(HashOfPath(dir.path + "/big"), HashOfPath(dir.path + "/abc"));
}

TEST(DupeIndex, ItFindsTheSameBytesInAnyAreaAndOnlyWhileTheyAreThere) {
  TempDir dir;
  const std::string games = dir.path + "/games";
  const std::string text = dir.path + "/text";
  mkdir(games.c_str(), 0755);
  mkdir(text.c_str(), 0755);
  WriteBytes(games + "/DOOM.ZIP", "doom's bytes");
  WriteBytes(games + "/.hidden", "doom's bytes");
  WriteBytes(text + "/README.TXT", "read me");
  const std::string index = BuildDupeIndex({games, text, games});
  ASSERT_TRUE(IndexBuilt(index));
  EXPECT_EQ(std::count(index.begin(), index.end(), '\n'), 3);  // the header and two files

  WriteBytes(dir.path + "/upload", "doom's bytes");
  const std::string sha = HashOfPath(dir.path + "/upload");
  const auto same = FindDuplicate(index, 12, sha);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->directory, games);
  EXPECT_EQ(same->name, "DOOM.ZIP");
  EXPECT_FALSE(FindDuplicate(index, 13, sha).has_value());  // another size

  // Changed to other bytes of the same size, or gone: no longer a duplicate.
  WriteBytes(games + "/DOOM.ZIP", "DOOM'S BYTES");
  EXPECT_FALSE(FindDuplicate(index, 12, sha).has_value());
  unlink((games + "/DOOM.ZIP").c_str());
  EXPECT_FALSE(FindDuplicate(index, 12, sha).has_value());
  // A line planted for a file that is there with other bytes counts for nothing either.
  const std::string planted =
      index + IndexLine({7, sha, text, "README.TXT"}) + "7\t" + sha + "\tcut short";
  EXPECT_FALSE(FindDuplicate(planted, 7, sha).has_value());
  EXPECT_FALSE(IndexBuilt("12\tabc\t/x\tY\n"));
}

}  // namespace
}  // namespace quibe::terminal
