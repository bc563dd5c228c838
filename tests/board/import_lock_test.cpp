// An import rewriting an area's listing against another process holding the listing's lock
// (as the upload placer does while it adds a caller's line, or any user who may read it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/read_lock_holder.h"
#include "tests/host/temp_dir.h"

namespace quibe::testing {
namespace {

class ImportLock : public ::testing::Test {
 protected:
  TempDir dir;
  std::string board = dir.path + "/board";
  std::string listing = board + "/FILES1.BBS";
  std::string err = dir.path + "/err";

  // A Synchronet ctrl folder with directory a, whose jsexec prints the base's export.
  void SetUp() override {
    const std::string sbbs = dir.path + "/sbbs";
    std::filesystem::create_directories(sbbs + "/ctrl");
    std::filesystem::create_directories(sbbs + "/bin");
    std::filesystem::create_directories(sbbs + "/files/A");
    WriteBytes(sbbs + "/ctrl/file.ini",
               "[lib:L]\ndescription=Library\ncode_prefix=\n[dir:L:A]\n"
               "description=Dir A\npath=" +
                   sbbs + "/files/A\n");
    WriteBytes(sbbs + "/ctrl/main.ini", "[dir]\n\texec=../bin/\n");
    WriteBytes(sbbs + "/bin/jsexec", "#!/bin/sh\ncat \"$(dirname \"$0\")/../export\"\n");
    std::filesystem::permissions(sbbs + "/bin/jsexec", std::filesystem::perms::owner_all);
    Export("OLD.ZIP", "Old");
    ASSERT_EQ(Wait(Start({})), 0) << ReadBytes(err);
    ASSERT_EQ(ReadBytes(listing), "OLD.ZIP Old\r\n");
    Export("NEW.ZIP", "Fresh");
  }

  void Export(const std::string& name, const std::string& description) {
    WriteBytes(dir.path + "/sbbs/export",
               "quibe-file-base 1\ndir code=a base=read files=1\nfile name=" + name +
                   " from=Ann added=2 desc=" + description + " ext=\nend dirs=1 files=1\n");
  }

  // Starts quibe-catalog import with the options first, its stderr into err.
  pid_t Start(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {QUIBE_CATALOG_PROGRAM, "import"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"synchronet", dir.path + "/sbbs/ctrl", board});
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

// Past the wait, the listing is left as it was, stderr says why, and the status says that
// not all was written; the rest of the board is written.
TEST_F(ImportLock, AListingLockedPastTheWaitIsLeftAsItWas) {
  ReadLockHolder holder(listing);
  ASSERT_TRUE(holder.Holding());
  std::filesystem::remove(board + "/AREACODE.TXT");
  EXPECT_EQ(Wait(Start({"--wait", "0"})), 1);
  const std::string said = ReadBytes(err);
  EXPECT_NE(said.find("quibe-catalog: synchronet: area a: " + listing +
                      ": locked elsewhere for longer than 0 seconds (a node placing an upload "
                      "holds it, or someone else): its listing is left as it was"),
            std::string::npos)
      << said;
  EXPECT_EQ(ReadBytes(listing), "OLD.ZIP Old\r\n");
  EXPECT_TRUE(FileExists(board + "/AREACODE.TXT"));
  EXPECT_NE(ReadBytes(board + "/QUIBELIB.INI").find("listing = " + listing), std::string::npos);
}

// Within the wait, the import says it waits, writes nothing meanwhile, and rewrites the listing
// once the lock is let go.
TEST_F(ImportLock, AListingLockedForAWhileIsWaitedFor) {
  ReadLockHolder holder(listing);
  ASSERT_TRUE(holder.Holding());
  const pid_t import = Start({});
  const std::string waiting =
      listing + " is locked elsewhere (a node placing an upload?): waiting\n";
  // Until the import says so or ends (it waits up to 30 seconds, the holder at most a minute).
  int status = 0;
  pid_t ended = 0;
  while (ReadBytes(err).find(waiting) == std::string::npos &&
         (ended = waitpid(import, &status, WNOHANG)) == 0) {
    usleep(1000);
  }
  EXPECT_EQ(ended, 0) << "ended without waiting: " << ReadBytes(err);
  EXPECT_EQ(ReadBytes(listing), "OLD.ZIP Old\r\n");
  holder.LetGo();
  if (ended == 0) {
    EXPECT_EQ(Wait(import), 0) << ReadBytes(err);
  }
  EXPECT_EQ(ReadBytes(listing), "NEW.ZIP Fresh\r\n");
}

}  // namespace
}  // namespace quibe::testing
