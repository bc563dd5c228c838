// How the import runs Synchronet's jsexec: programs in its place that do what a broken or
// hostile one would, and (when a Synchronet is named) its own jsexec on a board of the test's.
#include "board/synchronet_base_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::board {

namespace {

// A program at dir/jsexec: a shell script with the body given.
std::string FakeJsexec(const std::string& dir, const std::string& body) {
  const std::string path = dir + "/jsexec";
  testing::WriteBytes(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
  return path;
}

std::vector<std::string> Split(const std::string& text, char mark) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(mark, at)) != std::string::npos; at = end + 1) {
    parts.push_back(text.substr(at, end - at));
  }
  return parts;
}

TEST(SynchronetBaseExport, RunsJsexecWithFixedArgumentsAndNoInput) {
  testing::TempDir dir;
  // The ctrl folder's name holds what a shell would act on: no shell sees it.
  const std::string ctrl = dir.path + "/ctrl $(touch " + dir.path + "/shell) `x`";
  const std::string jsexec =
      FakeJsexec(dir.path,
                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                 "cat > \"$(dirname \"$0\")/input\"\n"
                 "printf 'quibe-file-base 1\\nend dirs=0 files=0\\n'\n");
  std::string output;
  std::string error;
  ASSERT_TRUE(ExportSynchronetBase(jsexec, ctrl, {}, output, error)) << error;
  EXPECT_EQ(output, "quibe-file-base 1\nend dirs=0 files=0\n");
  EXPECT_EQ(
      Split(testing::ReadBytes(dir.path + "/args"), '\0'),
      (std::vector<std::string>{"-c" + ctrl, "-n", "-m536870912", "-r", SynchronetExportScript()}));
  EXPECT_EQ(testing::ReadBytes(dir.path + "/input"), "");
  EXPECT_FALSE(testing::FileExists(dir.path + "/shell"));
}

TEST(SynchronetBaseExport, WhatGoesWrongIsSaid) {
  const struct {
    const char* what;
    const char* body;  // "": no program at all
    ExportLimits limits;
    const char* error;  // after the program's path
  } cases[] = {
      {"no jsexec", "", {}, "there is no jsexec to run at "},
      {"a failing run",
       "echo 'partial'\necho >&2\necho '!ERROR loading configuration files' >&2\necho more >&2\n"
       "exit 3\n",
       {},
       ": ended with status 3: !ERROR loading configuration files"},
      {"a killed run", "kill -9 $$\n", {}, ": ended by signal 9"},
      {"endless output",
       "exec cat /dev/zero\n",
       {std::chrono::minutes(10), 4096},
       ": printed more than 4096 bytes: stopped"},
      {"a run that does not end",
       "exec sleep 1000\n",
       {std::chrono::milliseconds(0), 4096},
       ": did not finish within 0 s: stopped"},
      // Its output ends at once; the wait for its end has the rest of the tenth of a second.
      {"a run that closes its output and does not end",
       "exec sleep 1000 >&- 2>&-\n",
       {std::chrono::milliseconds(100), 4096},
       ": did not finish within 0 s: stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string jsexec =
        std::string(c.body).empty() ? dir.path + "/jsexec" : FakeJsexec(dir.path, c.body);
    std::string output = "kept";
    std::string error;
    EXPECT_FALSE(ExportSynchronetBase(jsexec, dir.path, c.limits, output, error));
    const std::string expected =
        std::string(c.body).empty() ? std::string(c.error) + jsexec : jsexec + c.error;
    EXPECT_EQ(error, expected);
    EXPECT_EQ(output, "kept");
  }
}

TEST(SynchronetBaseExport, AProgramThatIsNotExecutableIsNotRun) {
  testing::TempDir dir;
  const std::string path = dir.path + "/jsexec";
  testing::WriteBytes(path, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
  chmod(path.c_str(), 0644);
  std::string output;
  std::string error;
  EXPECT_FALSE(ExportSynchronetBase(path, dir.path, {}, output, error));
  EXPECT_EQ(error, "there is no jsexec to run at " + path);
  EXPECT_FALSE(testing::FileExists(dir.path + "/ran"));
}

}  // namespace

}  // namespace quibe::board
