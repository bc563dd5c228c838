// Quibe's record of callers' last calls: each caller's line set, the others kept, names
// matched without regard to case, a hostile record read safely, and callers on several
// nodes ending their sessions at once each keeping theirs.
#include "terminal/library/last_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/host/temp_dir.h"
#include "tests/terminal/library/nodes_at_once.h"

namespace quibe::terminal {
namespace {

using testing::OnNodesAtOnce;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(LastCalls, EachCallerHasHisOwnLineAndTheOthersStay) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(ReadLastCall(dir.path, "Jane Doe"), std::nullopt);  // no record yet
  ASSERT_TRUE(RecordLastCall(dir.path, "Jane Doe", 1000, error)) << error;
  ASSERT_TRUE(RecordLastCall(dir.path, "Bob", 2000, error)) << error;
  ASSERT_TRUE(RecordLastCall(dir.path, "JANE DOE", 3000, error)) << error;
  EXPECT_EQ(ReadLastCall(dir.path, "jane doe"), 3000);
  EXPECT_EQ(ReadLastCall(dir.path, "Bob"), 2000);
  EXPECT_EQ(ReadLastCall(dir.path, "Nobody"), std::nullopt);
  EXPECT_EQ(ReadBytes(dir.path + "/QUIBE.NEW"), "3000 JANE DOE\n2000 Bob\n");
  // A caller without a name keeps nothing, and is found in nothing.
  ASSERT_TRUE(RecordLastCall(dir.path, "", 4000, error));
  EXPECT_EQ(ReadLastCall(dir.path, ""), std::nullopt);
  EXPECT_EQ(ReadBytes(dir.path + "/QUIBE.NEW"), "3000 JANE DOE\n2000 Bob\n");
}

TEST(LastCalls, AHostileRecordIsReadSafely) {
  TempDir dir;
  // Lines that are no record's, a name with a line break in it, a huge number.
  WriteBytes(dir.path + "/QUIBE.NEW",
             "garbage\n12x Bob\n99999999999999999999999 Bob\n 5 Bob\n\n7 Ann\r\n8 \n9 Bob\n");
  EXPECT_EQ(ReadLastCall(dir.path, "Bob"), 9);
  EXPECT_EQ(ReadLastCall(dir.path, "Ann\r"), 7);  // control bytes are no part of a name
  std::string error;
  ASSERT_TRUE(RecordLastCall(dir.path, "Bob\nhacked", 10, error)) << error;
  EXPECT_EQ(ReadBytes(dir.path + "/QUIBE.NEW"), "10 Bobhacked\n7 Ann\n9 Bob\n");
  // The record made a link to another file: it is not read through, and writing replaces
  // the link, never the file it points at.
  WriteBytes(dir.path + "/other", "1 Eve\n");
  ASSERT_EQ(unlink((dir.path + "/QUIBE.NEW").c_str()), 0);
  ASSERT_EQ(symlink((dir.path + "/other").c_str(), (dir.path + "/QUIBE.NEW").c_str()), 0);
  EXPECT_EQ(ReadLastCall(dir.path, "Eve"), std::nullopt);
  ASSERT_TRUE(RecordLastCall(dir.path, "Eve", 2, error)) << error;
  EXPECT_EQ(ReadBytes(dir.path + "/other"), "1 Eve\n");
  EXPECT_EQ(ReadLastCall(dir.path, "Eve"), 2);
}

TEST(LastCalls, SessionsEndingAtOnceOnSeveralNodesEachKeepTheirCaller) {
  TempDir dir;
  constexpr int Nodes = 6;
  constexpr int Rounds = 40;
  ASSERT_NO_FATAL_FAILURE(OnNodesAtOnce(Nodes, [&](int node) {
    std::string error;
    bool ok = true;
    for (int round = 0; round < Rounds; ++round) {
      ok = RecordLastCall(dir.path, "Caller " + std::to_string(node), round + 1, error) && ok;
    }
    return ok;
  }));
  for (int node = 0; node < Nodes; ++node) {
    EXPECT_EQ(ReadLastCall(dir.path, "Caller " + std::to_string(node)), Rounds) << node;
  }
}

}  // namespace
}  // namespace quibe::terminal
