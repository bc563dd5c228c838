// A download's one open of an area's file: what a co-user who can write the area plants there
// is refused, and the open file is what is read, whatever the name becomes afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "terminal/library/area_directory.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using quibe::testing::TempDir;
using quibe::testing::WriteBytes;

std::string ReadAll(int descriptor) {
  std::string bytes;
  char block[256];
  for (ssize_t got;
       (got = pread(descriptor, block, sizeof block, static_cast<off_t>(bytes.size()))) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// An area with a plain file and a subfolder, beside a secret and another user's folder.
struct PlantedArea {
  PlantedArea() {
    area = dir.path + "/area";
    mkdir(area.c_str(), 0755);
    mkdir((area + "/sub").c_str(), 0755);
    mkdir((dir.path + "/elsewhere").c_str(), 0755);
    WriteBytes(area + "/PLAIN.ZIP", "plain");
    WriteBytes(area + "/sub/DEEP.ZIP", "deep");
    WriteBytes(dir.path + "/secret", "secret");
    WriteBytes(dir.path + "/elsewhere/secret", "secret");
    secret = open((dir.path + "/secret").c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~PlantedArea() { close(secret); }
  void Link(const std::string& target, const char* name) const {
    EXPECT_EQ(symlink(target.c_str(), (area + "/" + name).c_str()), 0) << name;
  }
  TempDir dir;
  std::string area;
  int secret = -1;
};

TEST(AreaFileOpen, WhatIsPlantedInTheAreaIsRefusedAndLinksInsideItAreFollowed) {
  PlantedArea planted;
  const std::string& area = planted.area;
  planted.Link("../secret", "UP.LNK");
  planted.Link(planted.dir.path + "/secret", "ABSOLUTE.LNK");
  planted.Link("../elsewhere", "OUTDIR");  // an entry of the area that leads out of it
  planted.Link("OUTDIR/secret", "THROUGH.LNK");
  planted.Link("sub/../../secret", "CLIMB.LNK");
  planted.Link("/proc/self/fd/" + std::to_string(planted.secret), "PROC.LNK");
  planted.Link("/dev/zero", "DEVICE.LNK");
  planted.Link("LOOP.LNK", "LOOP.LNK");
  planted.Link("sub", "SUBDIR.LNK");
  ASSERT_EQ(mkfifo((area + "/PIPE.ZIP").c_str(), 0644), 0);
  planted.Link("PIPE.ZIP", "PIPE.LNK");
  planted.Link("PLAIN.ZIP", "NEXT.LNK");
  planted.Link("sub/DEEP.ZIP", "DEEP.LNK");
  planted.Link(area + "/PLAIN.ZIP", "AREA.LNK");  // absolute, naming a file inside
  planted.Link(area + "/OUTDIR/secret", "AREAOUT.LNK");
  const struct {
    const char* name;
    const char* bytes;  // nullptr: refused
  } cases[] = {
      {"PLAIN.ZIP", "plain"},  {"NEXT.LNK", "plain"},    {"DEEP.LNK", "deep"},
      {"AREA.LNK", "plain"},   {"UP.LNK", nullptr},      {"ABSOLUTE.LNK", nullptr},
      {"OUTDIR", nullptr},     {"THROUGH.LNK", nullptr}, {"CLIMB.LNK", nullptr},
      {"PROC.LNK", nullptr},   {"DEVICE.LNK", nullptr},  {"LOOP.LNK", nullptr},
      {"SUBDIR.LNK", nullptr}, {"sub", nullptr},         {"PIPE.ZIP", nullptr},
      {"PIPE.LNK", nullptr},   {"AREAOUT.LNK", nullptr}, {"MISSING.ZIP", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<OpenedAreaFile> file = OpenAreaFile(area, c.name);
    if (c.bytes == nullptr) {
      EXPECT_FALSE(file) << c.name;
      continue;
    }
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->Name(), c.name);
    EXPECT_EQ(ReadAll(file->Descriptor()), c.bytes) << c.name;
    EXPECT_NE(fcntl(file->Descriptor(), F_GETFD) & FD_CLOEXEC, 0) << c.name;
  }
}

TEST(AreaFileOpen, TheOpenFileStaysTheOneCheckedWhenItsNameIsSwappedForALink) {
  PlantedArea planted;
  const std::string file = planted.area + "/PLAIN.ZIP";
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  std::optional<OpenedAreaFile> opened = OpenAreaFile(planted.area, "PLAIN.ZIP");
  ASSERT_TRUE(opened);
  ASSERT_EQ(unlink(file.c_str()), 0);
  planted.Link("../secret", "PLAIN.ZIP");
  EXPECT_EQ(ReadAll(opened->Descriptor()), "plain");
  EXPECT_EQ(opened->Size(), 5u);
  EXPECT_EQ(opened->Modified(), 1000000000);
  // Moved, it is still the one file, closed once.
  OpenedAreaFile moved = std::move(*opened);
  opened.reset();
  EXPECT_EQ(ReadAll(moved.Descriptor()), "plain");
}

// A directory of its own given by a path through a link: the same rules, from the real one.
TEST(AreaFileOpen, AnAreaSetUpThroughALinkKeepsItsLinksInside) {
  PlantedArea planted;
  const std::string configured = planted.dir.path + "/by-link";
  ASSERT_EQ(symlink(planted.area.c_str(), configured.c_str()), 0);
  planted.Link(configured + "/PLAIN.ZIP", "BYLINK.LNK");
  planted.Link(configured + "/../secret", "BYLINKUP.LNK");
  const std::optional<OpenedAreaFile> plain = OpenAreaFile(configured, "PLAIN.ZIP");
  ASSERT_TRUE(plain);
  EXPECT_EQ(ReadAll(plain->Descriptor()), "plain");
  const std::optional<OpenedAreaFile> linked = OpenAreaFile(configured, "BYLINK.LNK");
  ASSERT_TRUE(linked);
  EXPECT_EQ(ReadAll(linked->Descriptor()), "plain");
  EXPECT_FALSE(OpenAreaFile(configured, "BYLINKUP.LNK"));
  EXPECT_FALSE(OpenAreaFile(planted.dir.path + "/missing", "PLAIN.ZIP"));
}

// Where the kernel has no openat2 (or a filter forbids it), no link is followed at all: a
// child of the test runs with openat2 answering ENOSYS.
TEST(AreaFileOpen, WithoutOpenat2NoLinkIsFollowed) {
  PlantedArea planted;
  planted.Link("PLAIN.ZIP", "NEXT.LNK");
  planted.Link("../secret", "UP.LNK");
  ASSERT_EQ(mkfifo((planted.area + "/PIPE.ZIP").c_str(), 0644), 0);
  const pid_t child = fork();
  if (child == 0) {
    struct sock_filter rules[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {sizeof rules / sizeof rules[0], rules};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      _exit(100);
    }
    struct open_how how = {};
    if (syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how) != -1 || errno != ENOSYS) _exit(101);
    int wrong = 0;
    const std::optional<OpenedAreaFile> plain = OpenAreaFile(planted.area, "PLAIN.ZIP");
    if (!plain || ReadAll(plain->Descriptor()) != "plain") wrong |= 1;
    if (OpenAreaFile(planted.area, "NEXT.LNK")) wrong |= 2;
    if (OpenAreaFile(planted.area, "UP.LNK")) wrong |= 4;
    if (OpenAreaFile(planted.area, "PIPE.ZIP")) wrong |= 8;
    _exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: the file, 2: a link inside, 4: out, 8: a FIFO
}

}  // namespace
}  // namespace quibe::terminal
