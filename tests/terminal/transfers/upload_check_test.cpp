// The sysop's upload check, run on a staged file: its words filled in without a shell, its
// verdict, and its whole process group ended when its time runs out.
#include "terminal/transfers/upload_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The temporary folder serves twice: as the staging folder handed over by descriptor, and as the
// place for the scripts and whatever they write.
class UploadCheck : public ::testing::Test {
 protected:
  TempDir dir;
  int staging = -1;
  void SetUp() override {
    staging = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
    // A fatal failure in SetUp keeps gtest from running the test body, so no check is ever handed
    // -1 as its folder.
    ASSERT_NE(staging, -1);
    WriteBytes(dir.path + "/GAME.ZIP", "the caller's bytes");
  }
  void TearDown() override { close(staging); }
  // A check script of the test's own.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = dir.path + "/" + name;
    WriteBytes(path, "#!/bin/sh\n" + body);
    // The script is started by its own path, which needs the execute bit as well as the "#!" line.
    chmod(path.c_str(), 0755);
    return path;
  }
  // The caller's name holds a blank, $(id) and backquotes on purpose: a shell reading the words
  // would split it or run commands.
  CheckVerdict Check(std::vector<std::string> words, std::function<bool()> keepGoing = {}) {
    return RunUploadCheck(words, staging, "GAME.ZIP", CheckValues{"GAME.ZIP", 7, "Jo $(id) `x`"},
                          std::move(keepGoing));
  }
};

TEST_F(UploadCheck, EachPlaceholderIsOneWordAndTheFileOpensTheStagedOne) {
  const std::string out = dir.path + "/said";
  // Quoting "$@" keeps the words as they were passed, so a value split at a blank would show up as
  // an extra bracketed pair.
  const std::string script =
      Script("args", "for word in \"$@\"; do printf '[%s]' \"$word\"; done > " + out +
                         "\ncat \"$1\" > " + out + ".file\nbasename \"$1\" > " + out + ".name\n");
  const CheckVerdict verdict =
      Check({script, "{file}", "--area={area}", "{name}", "{caller}", "{other}"});
  EXPECT_TRUE(verdict.passed);
  const std::string said = ReadBytes(out);
  // The first word is a path this test does not fix, so the search starts at its closing bracket.
  // An unknown placeholder such as {other} stays as written.
  EXPECT_NE(said.find("][--area=7][GAME.ZIP][Jo $(id) `x`][{other}]"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(out + ".file"), "the caller's bytes");
  EXPECT_EQ(ReadBytes(out + ".name"), "GAME.ZIP\n");
}

TEST_F(UploadCheck, AnyEndButExitZeroRefusesWithTheFirstLineItPrinted) {
  struct Case {
    std::string body;
    bool passed;
    std::string said;
    ProgramOutcome::Kind kind;
  };
  // Blanks at either end go, while a tab inside becomes a space: "error\t in" is expected with two
  // spaces. Escape and bell vanish, leaving "[31mred".
  const Case cases[] = {
      {"echo 'All fine'\nexit 0\n", true, "All fine", ProgramOutcome::Kind::Exited},
      {"echo '  Damaged: CRC error\t in GAME.EXE  '\necho second line\nexit 3\n", false,
       "Damaged: CRC error  in GAME.EXE", ProgramOutcome::Kind::Exited},
      {"echo 'to stderr' >&2\nexit 1\n", false, "to stderr", ProgramOutcome::Kind::Exited},
      {"printf '\\033[31mred\\007\\n'\nexit 1\n", false, "[31mred", ProgramOutcome::Kind::Exited},
      {"exit 2\n", false, "", ProgramOutcome::Kind::Exited},
      {"echo crashing\nkill -SEGV $$\n", false, "crashing", ProgramOutcome::Kind::Signalled},
  };
  for (const Case& c : cases) {
    const CheckVerdict verdict = Check({Script("check", c.body)});
    EXPECT_EQ(verdict.passed, c.passed) << c.body;
    EXPECT_EQ(verdict.said, c.said) << c.body;
    EXPECT_EQ(verdict.outcome.kind, c.kind) << c.body;
    EXPECT_FALSE(verdict.stopped);
  }
  // A program that cannot be started is told apart from one that ran and refused.
  const CheckVerdict missing = Check({dir.path + "/no-such-check"});
  EXPECT_FALSE(missing.passed);
  EXPECT_EQ(missing.outcome.kind, ProgramOutcome::Kind::NotStarted);
}

TEST_F(UploadCheck, ACheckPastItsTimeIsEndedWithAllItStarted) {
  // The script and a child of its own both hang; the limit ends them all.
  const std::string pids = dir.path + "/pids";
  // The child's id is written first, then the shell's own; wait keeps the shell alive beside its
  // sleeping child.
  const std::string script =
      Script("hang", "sleep 300 &\necho $! > " + pids + "\necho $$ >> " + pids + "\nwait\n");
  // The limit comes once both are running.
  const CheckVerdict verdict = Check({script}, [&] {
    const std::string written = ReadBytes(pids);
    // With no line or one line written the check goes on; the second newline makes this false and
    // ends it.
    return std::count(written.begin(), written.end(), '\n') < 2;
  });
  EXPECT_FALSE(verdict.passed);
  EXPECT_TRUE(verdict.stopped);
  const std::string both = ReadBytes(pids);
  // With no ids the loop would check nothing and pass.
  ASSERT_FALSE(both.empty());
  for (std::size_t at = 0; at < both.size();) {
    const std::size_t end = both.find('\n', at);
    const pid_t pid = std::stoi(both.substr(at, end - at));
    // Signal 0 only asks whether the process exists, which a zombie still does, hence the look at
    // its state.
    EXPECT_TRUE(kill(pid, 0) != 0 ||
                [&] {
                  // A zombie not yet reaped by init counts as ended.
                  return ReadBytes("/proc/" + std::to_string(pid) + "/stat").find(") Z") !=
                         std::string::npos;
                }())
        << "process " << pid << " still runs";
    at = end + 1;
  }
}

}  // namespace
}  // namespace quibe::terminal
