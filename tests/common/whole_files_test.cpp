#include "common/whole_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tests/host/temp_dir.h"

namespace quibe::common {
namespace {

using quibe::testing::ReadBytes;
using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

TEST(WholeFiles, ReadsEveryByte) {
  TempDir dir;
  // More than one block of the reader, with a NUL and CR LF kept as they are.
  std::string bytes(200000, 'x');
  bytes[7] = '\0';
  bytes.replace(100, 2, "\r\n");
  WriteBytes(dir.path + "/big", bytes);
  std::string read = "stale";
  ASSERT_EQ(ReadWholeFile(dir.path + "/big", read), ReadFailure::None);
  EXPECT_EQ(read, bytes);

  WriteBytes(dir.path + "/empty", "");
  // The string still holds the 200000 bytes from above, so reading an empty file has to clear it.
  ASSERT_EQ(ReadWholeFile(dir.path + "/empty", read), ReadFailure::None);
  EXPECT_EQ(read, "");
}

TEST(WholeFiles, SaysWhyAFileCannotBeRead) {
  TempDir dir;
  WriteBytes(dir.path + "/long", std::string(101, 'x'));
  std::string read;
  EXPECT_EQ(ReadWholeFile(dir.path + "/long", read, 100), ReadFailure::TooLong);
  EXPECT_EQ(ReadWholeFile(dir.path + "/long", read, 101), ReadFailure::None);
  EXPECT_EQ(read.size(), 101u);

  errno = 0;
  EXPECT_EQ(ReadWholeFile(dir.path + "/none", read), ReadFailure::Open);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(ReadWholeFile(dir.path, read), ReadFailure::Read);
  EXPECT_EQ(errno, EISDIR);

  // A link at the name is read through unless it is refused.
  ASSERT_EQ(symlink((dir.path + "/long").c_str(), (dir.path + "/link").c_str()), 0);
  EXPECT_EQ(ReadWholeFile(dir.path + "/link", read), ReadFailure::None);
  EXPECT_EQ(read.size(), 101u);
  errno = 0;
  EXPECT_EQ(ReadWholeFile(dir.path + "/link", read, 1000, LinkAtName::Refused), ReadFailure::Open);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(ReadWholeFile(dir.path + "/long", read, 1000, LinkAtName::Refused), ReadFailure::None);
}

// An open file is read from where it stands, within the same limit, and no further than a
// block past it whatever its size.
TEST(WholeFiles, ReadOpenFileReadsTheRestWithinTheLimit) {
  TempDir dir;
  WriteBytes(dir.path + "/file", "head" + std::string(300000, 'y'));
  const int fd = open((dir.path + "/file").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  std::string read = "stale";
  ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
  EXPECT_EQ(ReadOpenFile(fd, read), ReadFailure::None);
  EXPECT_EQ(read, std::string(300000, 'y'));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadOpenFile(fd, read, 299999 + 4), ReadFailure::TooLong);
  EXPECT_GT(read.size(), 299999u + 4);
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(ReadOpenFile(fd, read, 100), ReadFailure::TooLong);
  EXPECT_LE(read.size(), 65536u + 100);  // one block past the limit at the most
  close(fd);
}

TEST(WholeFiles, WriteWholeFileReplacesTheFile) {
  TempDir dir;
  const std::string path = dir.path + "/RESULT.TXT";
  // Longer than the new text, so bytes kept from the old file would show.
  WriteBytes(path, "an older and longer text");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path, "new", error)) << error;
  EXPECT_EQ(ReadBytes(path), "new");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  ASSERT_TRUE(WriteWholeFile(dir.path + "/fresh", "", error)) << error;
  ASSERT_EQ(stat((dir.path + "/fresh").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0);

  EXPECT_FALSE(WriteWholeFile(dir.path + "/no/such/dir", "x", error));
  EXPECT_EQ(error, dir.path + "/no/such/dir: No such file or directory");
}

TEST(WholeFiles, WriteAllGoesOnAfterShortWrites) {
  // A pipe takes at most its buffer at a time, so a large text arrives in several writes.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string text(1 << 20, 'q');
  text[12345] = 'Z';
  std::string received;
  // The reader has to run beside WriteAll: with nobody emptying the pipe, 1 MiB would fill it and
  // the write would block forever.
  std::thread reader([&] {
    char block[4096];
    ssize_t got;
    while ((got = read(ends[0], block, sizeof block)) > 0) received.append(block, got);
  });
  EXPECT_TRUE(WriteAll(ends[1], text));
  // Closing the write end gives the reader its end of file; joining first would wait forever.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received, text);

  errno = 0;
  EXPECT_FALSE(WriteAll(-1, "x"));
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace quibe::common
