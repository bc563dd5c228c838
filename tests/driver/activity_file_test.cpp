#include "driver/activity_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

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
  // Stays empty until CreateFile is called, which shows that a name was refused before the host
  // was asked to create anything.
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
  // Longer than 22 bytes, so a file that was not truncated would keep its tail.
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

// The activity text and the title line are the module's own fixed texts, written out in full;
// a new version number in project() must be carried into them by hand, and this says when.
TEST(ModuleTexts, NameTheVersionTheBuildHas) {
  EXPECT_EQ(std::string(ActivityText),
            "Browsing in Quibe " QUIBE_VERSION_MAJOR "." QUIBE_VERSION_MINOR QUIBE_VERSION_PATCH);
  EXPECT_EQ(std::string_view(ActivityText).size(), ActivityTextLength);
  // The title line shows "Quibe v.2.0" (the screen layout's tests hold its bytes).
  EXPECT_EQ(std::string(QUIBE_VERSION_MAJOR "." QUIBE_VERSION_MINOR), "2.0");
}

TEST_F(ActivityFileTest, TextIsCutOrFilledTo22Bytes) {
  // The formatted text has 32 characters, and the last 10, " on node 3", are dropped. "Idle 5"
  // below has 6 and gets 16 blanks.
  EXPECT_EQ(WriteActivity(host, activity, "%s on node %d", "Browsing in Quibe 2.00", 3), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "Browsing in Quibe 2.00");
  EXPECT_EQ(WriteActivity(host, activity, "Idle %d", 5), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "Idle 5" + std::string(16, ' '));
}

// A name that does not fit its 79 characters is not cut: the cut name would be some other
// file, which the run would then overwrite and delete.
class LongActivityNameTest : public ActivityFileTest {
 protected:
  // A system directory that makes the node's file name exactly length characters long.
  void UseDirectoryForNameLength(std::size_t length) {
    const std::string name = "/USERDOES." + std::to_string(host.node);
    std::string directory = host.dir.path + "/";
    // Keeps the subtraction below from wrapping around and leaves room for at least one 'd'.
    ASSERT_LT(directory.size() + name.size(), length);
    // For node 3 and a length of 79 the name takes 11 characters, so the directory is padded to
    // 68.
    directory += std::string(length - name.size() - directory.size(), 'd');
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    host.systemDirectory = directory;
  }
};

TEST_F(LongActivityNameTest, ANameOf79CharactersIsWritten) {
  UseDirectoryForNameLength(79);
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), 0);
  EXPECT_EQ(std::string(activity.path).size(), 79u);
  EXPECT_EQ(ReadBytes(activity.path), "Browsing in Quibe 2.00");
}

TEST_F(LongActivityNameTest, ANameOf80CharactersTouchesNoOtherNodesFile) {
  // Set before the directory is made, as the padding depends on the digits of the node:
  // "/USERDOES.12" takes 12 of the 80 characters.
  host.node = 12;
  UseDirectoryForNameLength(80);  // cut to 79, the name would be node 1's file
  const std::string nodeOne = host.systemDirectory + "/USERDOES.1";
  WriteBytes(nodeOne, "Reading mail on node 1");
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_EQ(host.created, "");
  EXPECT_STREQ(activity.path, "");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_EQ(ReadBytes(nodeOne), "Reading mail on node 1");
}

TEST_F(ActivityFileTest, AFarTooLongDirectoryCreatesNothing) {
  // The 90 characters alone exceed 79, and the directory need not exist because no create is
  // tried.
  host.systemDirectory = host.dir.path + "/" + std::string(90, 'D');
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_EQ(host.created, "");
  EXPECT_STREQ(activity.path, "");
}

TEST_F(ActivityFileTest, CreateFailureRemovesNothingLater) {
  host.failCreate = true;
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_STREQ(activity.path, "");
  EXPECT_FALSE(FileExists(NodeFile()));
  // Made after the failed create under the very same name, so a removal that rebuilt the name
  // instead of using the stored path would delete it.
  WriteBytes(NodeFile(), "someone else's");
  EXPECT_EQ(RemoveActivity(host, activity), 0);
  EXPECT_EQ(ReadBytes(NodeFile()), "someone else's");
}

TEST_F(ActivityFileTest, WriteFailureLeavesTheFileAndRemovesNothing) {
  host.failWrite = true;
  EXPECT_EQ(WriteActivity(host, activity, "%s", ActivityText), -1);
  EXPECT_STREQ(activity.path, "");
  // The create succeeded, so the file is there, but its name was not kept and removal passes it
  // by.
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
