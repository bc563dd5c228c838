// The install tree: cmake --install of this build into a fresh prefix, and the installed
// programs and files at work. And the manual page against the program's own usage text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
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

// The host configuration as the install writes it: the board named from its own folder,
// etc/quibe.
std::string InstalledText(std::string text) {
  const std::string placeholder = "@QUIBE_BOARD@";
  for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;) {
    text.replace(at, placeholder.size(), "../../var/lib/quibe/board");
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
  std::string Etc(const char* name) const { return prefix.path + "/etc/quibe/" + name; }
  std::string Board() const { return prefix.path + "/var/lib/quibe/board"; }
  // Installs again into the same prefix.
  void Again() {
    const std::string output = work.path + "/output";
    status =
        RunProgram({QUIBE_CMAKE, "--install", QUIBE_BUILD_ROOT, "--prefix", prefix.path}, output);
    log = ReadBytes(output);
  }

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
  const std::string examples = share + "examples/";
  const std::string etc = prefix.path + "/etc/quibe/";
  EXPECT_TRUE(Executable(bin + "quibe"));
  EXPECT_TRUE(Executable(bin + "quibe-catalog"));
  // The pristine samples, and the sysop's working copies of the settings made from them.
  for (const char* name : {"QUIBE.INI", "QUIBE.HLP", "quibe-host.ini", "board.ini"}) {
    SCOPED_TRACE(name);
    const std::string installed = ReadBytes(examples + name);
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, InstalledText(ReadBytes(std::string(QUIBE_DEMO_DIR) + "/" + name)));
    if (std::string(name) != "board.ini") {
      EXPECT_EQ(ReadBytes(etc + name), installed);
    }
  }
  EXPECT_FALSE(FileExists(etc + "board.ini"));
  EXPECT_EQ(ReadBytes(share + "quibe.js"),
            ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/scripts/synchronet/quibe.js"));
  EXPECT_FALSE(ReadBytes(share + "quibe.js").empty());
  for (const char* name : {"quibe.js", "quibe_upload.js"}) {  // the second loaded by the first
    SCOPED_TRACE(name);
    const std::string installed = ReadBytes(share + "enigma/" + name);
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/scripts/enigma/" + name));
  }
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
  // The sample board, built for the install: pristine among the samples, and the working
  // copy that takes uploads outside share/.
  for (const std::string& board : {examples + "board/", prefix.path + "/var/lib/quibe/board/"}) {
    SCOPED_TRACE(board);
    EXPECT_TRUE(FileExists(board + "FGROUPS.PB"));
    EXPECT_TRUE(FileExists(board + "FILECFG.PRO"));
    EXPECT_TRUE(FileExists(board + "files/uploads/FILES.BBS"));
  }
  EXPECT_FALSE(FileExists(share + "FGROUPS.PB"));
  EXPECT_FALSE(FileExists(share + "files/uploads/FILES.BBS"));
  // The README the manual pages send the reader to, installed where they say.
  const std::string readme = ReadBytes(prefix.path + "/share/doc/quibe/README.md");
  EXPECT_EQ(readme, ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/README.md"));
  for (const char* page : {"quibe.1", "quibe-catalog.1"}) {
    SCOPED_TRACE(page);
    const std::string manual = prefix.path + "/share/man/man1/" + page;
    EXPECT_EQ(ReadBytes(manual), ReadBytes(std::string(QUIBE_BUILD_ROOT) + "/man/" + page));
    // Its header names the version the programs say they are.
    EXPECT_TRUE(Contains(ReadBytes(manual).substr(0, 80), "\"quibe " QUIBE_VERSION "\""));
    // Each mention of the README says where it is installed, and a section it names is
    // there.
    const std::string text = ReadBytes(manual);
    for (std::size_t at = text.find("README"); at != std::string::npos;
         at = text.find("README", at + 1)) {
      if (at > 0 && text[at - 1] == '/') continue;  // the path itself
      EXPECT_TRUE(Contains(text.substr(at, 120), "/share/doc/quibe/README.md"))
          << text.substr(at, 120);
    }
    const std::regex named("section \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
         it != std::sregex_iterator(); ++it) {
      EXPECT_TRUE(Contains(readme, "# " + std::string((*it)[1]) + "\n")) << (*it)[1];
    }
    if (Executable("/usr/bin/groff")) {
      // -ww: every warning; -z: no output, only the diagnostics.
      EXPECT_EQ(RunProgram({"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-z", manual}, output), 0);
      EXPECT_EQ(ReadBytes(output), "") << "the manual page has faults";
    }
  }

  // The installed programs run, on the installed files.
  EXPECT_EQ(RunProgram({bin + "quibe", "--version"}, output), 0);
  EXPECT_EQ(ReadBytes(output), "quibe " QUIBE_VERSION "\n");
  EXPECT_EQ(RunProgram({bin + "quibe-catalog", "--version"}, output), 0);
  EXPECT_EQ(ReadBytes(output), "quibe-catalog " QUIBE_VERSION "\n");
  const std::string board = work.path + "/board";
  EXPECT_EQ(RunProgram({bin + "quibe-catalog", "build", examples + "board.ini", board}, output), 0)
      << ReadBytes(output);
  EXPECT_TRUE(FileExists(board + "/FGROUPS.PB"));
  EXPECT_TRUE(FileExists(board + "/FILECFG.PRO"));
  // The sample host configuration is taken (2 would be a fault in it); the empty system
  // directory then ends the run with 3.
  TempDir empty;
  EXPECT_EQ(
      RunProgram({bin + "quibe", "--config", etc + "quibe-host.ini", "--system-dir", empty.path},
                 output),
      3)
      << ReadBytes(output);
}

TEST(Install, TheInstalledProgramFindsTheInstalledSamplesFromAnyDirectory) {
  InstalledTree tree;
  ASSERT_EQ(tree.status, 0) << tree.log;
  // The module path by default: the installed settings and help, found from the program.
  ShowsTheGroupsAndTheHelp(tree, {"--system-dir", tree.Board(), "--charset", "utf8"});
  // The installed host configuration alone names the sample board and module.
  ShowsTheGroupsAndTheHelp(tree, {"--config", tree.Etc("quibe-host.ini"), "--charset", "utf8"});
  // Without the working settings, the pristine samples.
  ASSERT_EQ(std::rename(tree.Etc("").c_str(), (tree.prefix.path + "/etc/gone").c_str()), 0);
  ShowsTheGroupsAndTheHelp(tree, {"--system-dir", tree.Board(), "--charset", "utf8"});
}

TEST(Install, AnInstallAgainKeepsTheSysopsSettingsAndBoardAndRenewsTheSamples) {
  InstalledTree tree;
  ASSERT_EQ(tree.status, 0) << tree.log;
  // The sysop's edits, and a caller's upload listed in the sample board.
  const std::string uploads = tree.Board() + "/files/uploads/FILES.BBS";
  const std::vector<std::string> his = {tree.Etc("QUIBE.INI"), tree.Etc("QUIBE.HLP"),
                                        tree.Etc("quibe-host.ini"), uploads,
                                        tree.Board() + "/FILECFG.PRO"};
  for (const std::string& path : his) WriteBytes(path, ReadBytes(path) + "; edited\n");
  WriteBytes(tree.Board() + "/files/uploads/GAME.ZIP", "zip");
  WriteBytes(tree.Share("examples/QUIBE.INI"), "stale");
  tree.Again();
  ASSERT_EQ(tree.status, 0) << tree.log;
  for (const std::string& path : his) {
    EXPECT_NE(ReadBytes(path).find("; edited\n"), std::string::npos) << path;
    EXPECT_TRUE(Contains(tree.log, "Keeping: " + path)) << tree.log;
  }
  EXPECT_EQ(ReadBytes(tree.Board() + "/files/uploads/GAME.ZIP"), "zip");
  EXPECT_EQ(ReadBytes(tree.Share("examples/QUIBE.INI")),
            ReadBytes(std::string(QUIBE_DEMO_DIR) + "/QUIBE.INI"));
  // A working copy that is gone is made again.
  ASSERT_EQ(std::remove(tree.Etc("QUIBE.HLP").c_str()), 0);
  tree.Again();
  EXPECT_EQ(ReadBytes(tree.Etc("QUIBE.HLP")),
            ReadBytes(std::string(QUIBE_DEMO_DIR) + "/QUIBE.HLP"));
  // Removing what the manifest lists leaves the sysop's own (whichever install of the
  // tests wrote the manifest last).
  const std::string manifest = ReadBytes(std::string(QUIBE_BUILD_ROOT) + "/install_manifest.txt");
  EXPECT_FALSE(Contains(manifest, "/etc/quibe/")) << manifest;
  EXPECT_FALSE(Contains(manifest, "/var/lib/quibe/")) << manifest;
}

TEST(Install, AMovedTreeWorksAndAWrongSystemDirIsNamedWhereItIsSet) {
  TempDir parent;
  const std::string moved = parent.path + "/moved";
  {
    InstalledTree tree;
    ASSERT_EQ(tree.status, 0) << tree.log;
    ASSERT_EQ(std::rename(tree.prefix.path.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(tree.prefix.path.c_str(), 0700), 0);  // for the tree's own clean-up
  }
  PtySession::Launch launch;
  launch.program = moved + "/bin/quibe";
  launch.arguments = {"--config", moved + "/etc/quibe/quibe-host.ini", "--charset", "utf8"};
  launch.workingDirectory = parent.path;
  PtySession session(launch);
  ASSERT_TRUE(session.WaitForText(24, "Select a group:")) << session.Screen();
  session.Send("\x1b");
  EXPECT_EQ(session.WaitForExit(10s), 0);

  // A configuration whose SystemDir names no board: its file and line are named.
  const std::string config = parent.path + "/wrong.ini";
  const std::string output = parent.path + "/output";
  WriteBytes(config, "[Host]\nSystemDir = nowhere\n");
  EXPECT_EQ(RunProgram({moved + "/bin/quibe", "--config", config}, output), 3);
  EXPECT_TRUE(Contains(ReadBytes(output), "quibe: SystemDir in " + config + ":2 names " +
                                              parent.path + "/nowhere, which is no directory"))
      << ReadBytes(output);
  ASSERT_EQ(mkdir((parent.path + "/empty").c_str(), 0755), 0);
  WriteBytes(config, "[Host]\n; a board without its files\nSystemDir = empty\n");
  EXPECT_EQ(RunProgram({moved + "/bin/quibe", "--config", config}, output), 3);
  EXPECT_TRUE(Contains(ReadBytes(output), "quibe: SystemDir in " + config +
                                              ":3 names the directory of the board's FGROUPS.PB"))
      << ReadBytes(output);
  // Named on the command line, the option is named.
  EXPECT_EQ(
      RunProgram({moved + "/bin/quibe", "--config", config, "--system-dir", parent.path + "/empty"},
                 output),
      3);
  EXPECT_TRUE(Contains(ReadBytes(output), "quibe: --system-dir names the directory"))
      << ReadBytes(output);
}

TEST(Install, TheProgramIsPositionIndependent) {
  // The ELF header's type: ET_DYN (3) for a position-independent executable, ET_EXEC (2)
  // for one linked at a fixed address.
  const std::string program = ReadBytes(QUIBE_BUILD_ROOT "/quibe");
  ASSERT_GT(program.size(), 18u);
  ASSERT_EQ(program.substr(0, 4),
            "\x7f"
            "ELF");
  EXPECT_EQ(static_cast<unsigned char>(program[16]) | static_cast<unsigned char>(program[17]) << 8,
            3);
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
