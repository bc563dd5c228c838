/*
 * Sets a file's length first, then writes only the given texts into it.
 */
#include "tests/host/sparse_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quibe::testing {

void MakeSparseFile(const std::string& path, off_t size,
                    const std::vector<std::pair<off_t, std::string>>& texts) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_NE(fd, -1);
  ASSERT_EQ(ftruncate(fd, size), 0);
  for (const auto& [offset, text] : texts) {
    // A text may lengthen the file: 4 bytes at offset 8 turn size 10 into 12.
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
  }
  close(fd);
}

}  // namespace quibe::testing
