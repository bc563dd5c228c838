// The install tree: cmake --install of this build into a fresh prefix, and the installed
// programs and files at work. And the manual page against the program's own usage text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "terminal/setup/host_option_table.h"
#include "terminal/setup/host_options.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

extern char** environ;

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

// Runs a program with stdin from /dev/null and stdout and stderr into outputPath; its exit
// status, or -1 when it could not run.
int RunProgram(std::vector<std::string> words, const std::string& outputPath) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A shared file as the install writes it: the samples' folder for its placeholder.
std::string InstalledText(std::string text, const std::string& samples) {
  const std::string placeholder = "@QUIBE_SAMPLES@";
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) {
    text.replace(at, placeholder.size(), samples);
  }
  return text;
}

// An install of this build into a prefix of the test's own.
class InstalledTree {
 public:
  InstalledTree() {
    const std::string output = work.path + "/output";
    status =
        RunProgram({QUIBE_CMAKE, "--install", QUIBE_BUILD_ROOT, "--prefix", prefix.path}, output);
    log = ReadBytes(output);
  }
  std::string Bin(const char* name) const { return prefix.path + "/bin/" + name; }
  std::string Share(const char* name) const { return prefix.path + "/share/quibe/" + name; }

  TempDir prefix;
  TempDir work;
  int status = -1;
  std::string log;
};

// The installed quibe under the pseudo-terminal, started in another directory, at its group
// list; H shows the installed help, which it must find by itself.
void ShowsTheGroupsAndTheHelp(const InstalledTree& tree, std::vector<std::string> arguments) {
  PtySession::Launch launch;
  launch.program = tree.Bin("quibe");
  launch.arguments = std::move(arguments);
  launch.workingDirectory = tree.work.path;
  PtySession session(launch);
  ASSERT_TRUE(session.WaitForText(24, "Select a group:")) << session.Screen();
  EXPECT_NE(session.Screen().find("General Files & Documents"), std::string::npos);
  session.Send("H");
  EXPECT_TRUE(session.WaitForText(1, "Help: finding your way")) << session.Screen();
  session.Send("\x1b");
  EXPECT_TRUE(session.WaitForText(24, "Select a group:")) << session.Screen();
  session.Send("\x1b");
  EXPECT_EQ(session.WaitForExit(10s), 0);
}

TEST(Install, TheTreeHoldsTheProgramsTheSharedFilesAndTheManualPage) {
  TempDir prefix;
  TempDir work;
  const std::string output = work.path + "/output";
  ASSERT_EQ(
      RunProgram({QUIBE_CMAKE, "--install", QUIBE_BUILD_ROOT, "--prefix", prefix.path}, output), 0)
      << ReadBytes(output);

  const std::string bin = prefix.path + "/bin/";
  const std::string share = prefix.path + "/share/quibe/";
  EXPECT_TRUE(Executable(bin + "quibe"));
  EXPECT_TRUE(Executable(bin + "quibe-catalog"));
  for (const char* name : {"QUIBE.INI", "QUIBE.HLP", "quibe-host.ini", "board.ini"}) {
    SCOPED_TRACE(name);
    const std::string installed = ReadBytes(share + name);
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, InstalledText(ReadBytes(std::string(QUIBE_DEMO_DIR) + "/" + name),
                                       prefix.path + "/share/quibe"));
  }
  EXPECT_EQ(ReadBytes(share + "quibe.js"),
            ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/scripts/synchronet/quibe.js"));
  EXPECT_FALSE(ReadBytes(share + "quibe.js").empty());
  EXPECT_EQ(ReadBytes(share + "enigma/quibe.js"),
            ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/scripts/enigma/quibe.js"));
  EXPECT_FALSE(ReadBytes(share + "enigma/quibe.js").empty());
  // The listener's files for serving callers on a port, naming the installed program.
  for (const char* name : {"systemd/quibe.socket", "systemd/quibe@.service", "inetd/quibe.inetd"}) {
    SCOPED_TRACE(name);
    std::string expected = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/scripts/" + name);
    ASSERT_NE(expected, "");
    for (std::size_t at; (at = expected.find("@QUIBE_PROGRAM@")) != std::string::npos;) {
      expected.replace(at, 15, bin + "quibe");
    }
    EXPECT_EQ(ReadBytes(share + name), expected);
  }
  EXPECT_TRUE(Contains(ReadBytes(share + "systemd/quibe.socket"), "\nAccept=yes\n"));
  EXPECT_TRUE(Contains(ReadBytes(share + "systemd/quibe@.service"),
                       "\nExecStart=" + bin + "quibe --telnet "));
  EXPECT_TRUE(Contains(ReadBytes(share + "inetd/quibe.inetd"),
                       "\nquibe stream tcp nowait quibe " + bin + "quibe quibe --telnet "));
  // systemd's own check of the units: every key known, the program there to run.
  EXPECT_EQ(RunProgram({"systemd-analyze", "verify", "--man=no", share + "systemd/quibe.socket",
                        share + "systemd/quibe@.service"},
                       output),
            0);
  EXPECT_EQ(ReadBytes(output), "") << "systemd finds faults in the units";
  // The sample board, built by the install.
  EXPECT_TRUE(FileExists(share + "FGROUPS.PB"));
  EXPECT_TRUE(FileExists(share + "FILECFG.PRO"));
  for (const char* page : {"quibe.1", "quibe-catalog.1"}) {
    SCOPED_TRACE(page);
    const std::string manual = prefix.path + "/share/man/man1/" + page;
    EXPECT_EQ(ReadBytes(manual), ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/man/" + page));
    if (Executable("/usr/bin/groff")) {
      // -ww: every warning; -z: no output, only the diagnostics.
      EXPECT_EQ(RunProgram({"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-z", manual}, output), 0);
      EXPECT_EQ(ReadBytes(output), "") << "the manual page has faults";
    }
  }

  // The installed programs run, on the installed files.
  EXPECT_EQ(RunProgram({bin + "quibe", "--version"}, output), 0);
  EXPECT_EQ(ReadBytes(output), "quibe 2.0.0\n");
  EXPECT_EQ(RunProgram({bin + "quibe-catalog", "--version"}, output), 0);
  EXPECT_EQ(ReadBytes(output), "quibe-catalog 2.0.0\n");
  const std::string board = work.path + "/board";
  EXPECT_EQ(RunProgram({bin + "quibe-catalog", "build", share + "board.ini", board}, output), 0)
      << ReadBytes(output);
  EXPECT_TRUE(FileExists(board + "/FGROUPS.PB"));
  EXPECT_TRUE(FileExists(board + "/FILECFG.PRO"));
  // The sample host configuration is taken (2 would be a fault in it); the empty system
  // directory then ends the run with 3.
  TempDir empty;
  EXPECT_EQ(
      RunProgram({bin + "quibe", "--config", share + "quibe-host.ini", "--system-dir", empty.path},
                 output),
      3)
      << ReadBytes(output);
}

TEST(Install, TheInstalledProgramFindsTheInstalledSamplesFromAnyDirectory) {
  InstalledTree tree;
  ASSERT_EQ(tree.status, 0) << tree.log;
  // The module path by default: the installed settings and help, found from the program.
  ShowsTheGroupsAndTheHelp(tree, {"--system-dir", tree.Share(""), "--charset", "utf8"});
  // The installed host configuration alone names the sample board and module.
  ShowsTheGroupsAndTheHelp(tree, {"--config", tree.Share("quibe-host.ini"), "--charset", "utf8"});
}

TEST(Install, TheManualPageNamesEveryOptionOfTheUsage) {
  const std::string manual = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/man/quibe.1");
  ASSERT_FALSE(manual.empty());
  const std::string usage = terminal::UsageText();
  const std::regex option("--([a-z]+(-[a-z]+)*)");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  EXPECT_GE(names.size(), 17u);
  for (const std::string& name : names) {
    std::string roff = "\\-\\-";
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << name;
  }
}

// The text of source between the first `from` and the `to` after it; empty when either is missing.
std::string Between(const std::string& source, const std::string& from, const std::string& to) {
  const std::size_t start = source.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = source.find(to, start);
  if (end == std::string::npos) return "";
  return source.substr(start, end - start);
}

TEST(Install, TheReadmeAndTheManualPageNameEveryHostKey) {
  const std::string readme = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/README.md");
  const std::string manual = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/man/quibe.1");
  const std::string readmeKeys =
      Between(readme, "`[Host]` gives the defaults of the long options", "Which value wins");
  const std::string manualKeys =
      Between(manual, "Defaults of the long options:", "The command line wins");
  ASSERT_FALSE(readmeKeys.empty());
  ASSERT_FALSE(manualKeys.empty());
  for (const terminal::HostOptionRow& row : terminal::HostOptionRows()) {
    if (row.configKey.empty()) continue;
    const std::string key(row.configKey);
    EXPECT_NE(readmeKeys.find("`" + key + "`"), std::string::npos) << key << " in the README";
    EXPECT_NE(manualKeys.find("\n.BR " + key + " "), std::string::npos)
        << key << " in the manual page";
  }
}

}  // namespace

}  // namespace quibe::testing
