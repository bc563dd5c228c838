// The host's count of each file's downloads: by area and name without regard to case, a
// hostile record read safely, and downloads on several nodes at once each counted.
#include "terminal/library/download_counts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/library/nodes_at_once.h"

namespace quibe::terminal {
namespace {

using testing::OnNodesAtOnce;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(DownloadCounts, EachFileOfEachAreaCountsOnItsOwn) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(CountOf(ReadDownloadCounts(dir.path), 1, "A.ZIP"), 0u);
  ASSERT_TRUE(CountDownload(dir.path, 1, "A.ZIP", error)) << error;
  ASSERT_TRUE(CountDownload(dir.path, 1, "a.zip", error)) << error;
  ASSERT_TRUE(CountDownload(dir.path, 2, "A.ZIP", error)) << error;
  const DownloadCounts counts = ReadDownloadCounts(dir.path);
  EXPECT_EQ(CountOf(counts, 1, "A.Zip"), 2u);
  EXPECT_EQ(CountOf(counts, 2, "A.ZIP"), 1u);
  EXPECT_EQ(CountOf(counts, 3, "A.ZIP"), 0u);
  EXPECT_EQ(ReadBytes(dir.path + "/QUIBE.DLC"), "1 2 A.ZIP\n2 1 A.ZIP\n");
  // A name no listing can hold is not counted, and breaks no line.
  ASSERT_TRUE(CountDownload(dir.path, 1, "TWO\nLINES", error));
  EXPECT_EQ(ReadBytes(dir.path + "/QUIBE.DLC"), "1 2 A.ZIP\n2 1 A.ZIP\n");
}

TEST(DownloadCounts, AHostileRecordIsReadSafely) {
  TempDir dir;
  WriteBytes(dir.path + "/QUIBE.DLC",
             "junk\n1 x A.ZIP\n99999999 1 A.ZIP\n1 99999999999999999999999 A.ZIP\n"
             "1 3 B.ZIP\r\n1 4 a.zip\n1 5 \n2 6 C.ZIP");
  const DownloadCounts counts = ReadDownloadCounts(dir.path);
  EXPECT_EQ(CountOf(counts, 1, "A.ZIP"), 4u);
  EXPECT_EQ(CountOf(counts, 1, "B.ZIP"), 0u);  // "B.ZIP\r" is no name
  EXPECT_EQ(CountOf(counts, 2, "C.ZIP"), 6u);
  EXPECT_EQ(counts.size(), 2u);
}

TEST(DownloadCounts, DownloadsOnSeveralNodesAtOnceAreEachCounted) {
  TempDir dir;
  constexpr int Nodes = 6;
  constexpr int Rounds = 30;
  ASSERT_NO_FATAL_FAILURE(OnNodesAtOnce(Nodes, [&](int) {
    std::string error;
    bool ok = true;
    for (int round = 0; round < Rounds; ++round) {
      ok = CountDownload(dir.path, 1, "SHARED.ZIP", error) && ok;
    }
    return ok;
  }));
  EXPECT_EQ(CountOf(ReadDownloadCounts(dir.path), 1, "SHARED.ZIP"),
            static_cast<std::uint64_t>(Nodes * Rounds));
}

}  // namespace
}  // namespace quibe::terminal
