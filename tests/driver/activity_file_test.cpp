#include "driver/activity_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/scripted_host.h"

namespace quibe {
namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::ScriptedHost;
using testing::WriteBytes;

// Remembers the name of the last file created.
class CreateRecordingHost : public ScriptedHost {
 public:
  int CreateFile(const char* name) override {
    created = name;
    return ScriptedHost::CreateFile(name);
  }
  std::string created;
};

class ActivityFileTest : public ::testing::Test {
 protected:
  void SetUp() override { host.node = 3; }
  std::string NodeFile() const { return host.PathOf("USERDOES.3"); }
  CreateRecordingHost host;
  ActivityFile activity;
};

TEST_F(ActivityFileTest, WritesExactly22BytesAndRemovesThemAtTheEnd) {
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), 0);
  EXPECT_EQ(std::string(activity.path), host.systemDirectory + "/USERDOES.3");
  EXPECT_EQ(ReadBytes(NodeFile()), "Browsing in Quibe 2.00");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_FALSE(FileExists(NodeFile()));
  EXPECT_EQ(RemoveActivity(host, activity), -1);  // already gone
}

TEST_F(ActivityFileTest, ReplacesAFileLeftByAnotherProgram) {
  WriteBytes(NodeFile(), "Reading messages in the other door program\r\n");
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "Browsing in Quibe 2.00");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_FALSE(FileExists(NodeFile()));
}

TEST_F(ActivityFileTest, SlashIsAddedWhateverTheDirectoryEndsWith) {
  host.systemDirectory += "\\";
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), 0);
  EXPECT_EQ(std::string(activity.path), host.dir.path + "\\/USERDOES.3");
  EXPECT_EQ(ReadBytes(NodeFile()), "Browsing in Quibe 2.00");
}

TEST_F(ActivityFileTest, TextIsCutOrFilledTo22Bytes) {
  EXPECT_EQ(WriteActivity(host, activity, "%s on node %d", "Browsing in Quibe 2.00", 3), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "Browsing in Quibe 2.00");
  EXPECT_EQ(WriteActivity(host, activity, "Idle %d", 5), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "Idle 5" + std::string(16, ' '));
}

TEST_F(ActivityFileTest, NameIsCutTo79Characters) {
  host.systemDirectory = "C:\\" + std::string(90, 'D');
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);  // no such directory
  EXPECT_EQ(host.created, "C:\\" + std::string(76, 'D'));
  EXPECT_STREQ(activity.path, "");
}

TEST_F(ActivityFileTest, CreateFailureRemovesNothingLater) {
  host.failCreate = true;
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_STREQ(activity.path, "");
  EXPECT_FALSE(FileExists(NodeFile()));
  WriteBytes(NodeFile(), "someone else's");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "someone else's");
}

TEST_F(ActivityFileTest, WriteFailureLeavesTheFileAndRemovesNothing) {
  host.failWrite = true;
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_STREQ(activity.path, "");
  EXPECT_TRUE(FileExists(NodeFile()));
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_TRUE(FileExists(NodeFile()));
}

TEST_F(ActivityFileTest, NothingWrittenMeansNothingRemoved) {
  WriteBytes(NodeFile(), "another program's");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "another program's");
}

}  // namespace
}  // namespace quibe
