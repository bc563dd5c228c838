// The door entries of the README, run as the packages run them: each package's line, with
// its placeholders filled in as the package fills them and the drop file it writes, starts
// the real quibe on a board of the test's own, which shows its groups and ends cleanly.
// And every other command line of quibe in the README, as the program reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_description.h"
#include "terminal/files/node_claim.h"
#include "terminal/setup/host_options.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

// The fenced block that follows "<!-- door: NAME -->" in the README.
std::string DoorBlock(const std::string& readme, const std::string& name) {
  const std::string marker = "<!-- door: " + name + " -->\n";
  const std::size_t at = readme.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t open = readme.find('\n', readme.find("```", at)) + 1;
  const std::size_t close = readme.find("```", open);
  return readme.substr(open, close - open);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

class ReadmeDoor : public ::testing::Test {
 protected:
  void SetUp() override {
    readme = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/README.md");
    ASSERT_FALSE(readme.empty());
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(ReadBytes(std::string(QUIBE_DEMO_DIR) + "/board.ini"),
                                       "board.ini", dir.path, error))
        << error;
    // The host configuration the entries name, as the README tells a sysop to set it up.
    config = dir.path + "/quibe-host.ini";
    WriteBytes(config, "[Host]\nSystemDir = " + dir.path + "\nModule = " + dir.path + "/QUIBE\n");
  }

  // The words of an entry for the program: this build's quibe, and the configuration here.
  std::vector<std::string> ForThisBuild(std::vector<std::string> words) const {
    EXPECT_EQ(words.at(0), "/usr/local/bin/quibe");
    words[0] = QUIBE_PROGRAM;
    for (std::string& word : words) {
      if (word.size() > 14 && word.substr(word.size() - 14) == "quibe-host.ini") word = config;
    }
    return words;
  }

  // Runs the words in workingDirectory for a caller's terminal (CP437 unless utf8); the group
  // list comes, Escape ends the run with 0, and the log beside the module (a door session's
  // default) tells the drop file was read. What the program wrote comes back.
  std::string RunsAsADoor(std::vector<std::string> words, const std::string& workingDirectory,
                          const std::string& caller, bool utf8 = false) {
    PtySession::Launch launch;
    launch.program = words.front();
    launch.arguments.assign(words.begin() + 1, words.end());
    launch.workingDirectory = workingDirectory;
    launch.utf8 = utf8;
    PtySession session(launch);
    if (!session.WaitForText(24, "Select a group:")) {
      ADD_FAILURE() << "no group list: " << session.Screen();
      return {};
    }
    EXPECT_NE(session.Screen().find("General Files & Documents"), std::string::npos);
    session.Send("\x1b");
    EXPECT_EQ(session.WaitForExit(10s), 0) << session.Screen();
    const std::string log = ReadBytes(dir.path + "/QUIBE.LOG");
    EXPECT_NE(log.find("\"event\":\"start\",\"caller\":\"" + caller + "\""), std::string::npos)
        << log;
    EXPECT_NE(log.find("\"reason\":\"normal\""), std::string::npos) << log;
    return session.Transcript();
  }

  std::string readme;
  TempDir dir;   // the board, the module's folder and the configuration
  TempDir node;  // the node's folder, where the package writes the drop file
  std::string config;
};

TEST_F(ReadmeDoor, SynchronetsCommandLineWithItsDoor32Sys) {
  std::string line = DoorBlock(readme, "synchronet");
  ASSERT_FALSE(line.empty());
  line = line.substr(0, line.find('\n'));
  EXPECT_LE(line.size(), 100u) << "Synchronet cuts command lines at 100 characters";
  // The xtrn.ini form: the same command, DOOR32.SYS (type 12), native with Standard I/O,
  // binary and multiple users (bits 0x4000, 0x4, 0x800 and 0x1 of settings). Without the
  // binary bit Synchronet changes the door's bytes on their way and no download comes whole.
  const std::string ini = DoorBlock(readme, "synchronet xtrn.ini");
  EXPECT_NE(ini.find("\tcmd=" + line + "\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\ttype=12\n"), std::string::npos);
  std::smatch settings;
  ASSERT_TRUE(std::regex_search(ini, settings, std::regex("\tsettings=0x([0-9a-fA-F]+)\n")));
  EXPECT_EQ(std::stoul(settings[1], nullptr, 16), 0x4805u);

  // The host configuration of the entry, its board's folder this test's.
  std::string host = DoorBlock(readme, "synchronet quibe-host.ini");
  ASSERT_NE(host.find("SystemDir = /sbbs/quibe\n"), std::string::npos) << host;
  Replace(host, "/sbbs/quibe", dir.path);
  WriteBytes(config, host);

  // With I/O method Standard: comm type 0 and handle -1, LF line ends, the name in capitals.
  const std::string drop = node.path + "/DOOR32.SYS";
  WriteBytes(drop,
             "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.22a\n1\nJane Doe\nShadow\n"
             "50\n42\n1\n1\n");
  Replace(line, "%f", drop);
  // Synchronet converts nothing for a binary door: each caller's terminal gets its own
  // character set's line characters from Quibe itself.
  const struct {
    bool utf8;
    const char* frame;
  } callers[] = {{false, "\xc4\xc4\xc4"}, {true, "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"}};
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.utf8 ? "a UTF-8 caller" : "a CP437 caller");
    const std::string sent =
        RunsAsADoor(ForThisBuild(Words(line)), node.path, "Shadow", caller.utf8);
    EXPECT_NE(sent.find(caller.frame), std::string::npos);
    EXPECT_EQ(sent.find(caller.utf8 ? "\xc4\xc4\xc4" : "\xe2\x94\x80"), std::string::npos);
  }
}

TEST_F(ReadmeDoor, MysticsMenuCommandWithItsDoor32Sys) {
  std::string line = DoorBlock(readme, "mystic");
  ASSERT_FALSE(line.empty());
  line = line.substr(0, line.find('\n'));
  // %P is the node's temporary folder with its separator; on Unix comm type 2 and handle 0.
  WriteBytes(node.path + "/DOOR32.SYS",
             "2\r\n0\r\n38400\r\nMystic BBS v1.12 A48\r\n3\r\nJane Doe\r\nShadow\r\n20\r\n60\r\n"
             "1\r\n2\r\n");
  Replace(line, "%P", node.path + "/");
  RunsAsADoor(ForThisBuild(Words(line)), node.path, "Shadow");
}

TEST_F(ReadmeDoor, EnigmasMenuEntryWithItsDoor32Sys) {
  const std::string entry = DoorBlock(readme, "enigma");
  ASSERT_FALSE(entry.empty());
  EXPECT_NE(entry.find("module: abracadabra"), std::string::npos);
  EXPECT_NE(entry.find("io: stdio"), std::string::npos);
  EXPECT_NE(entry.find("dropFileType: DOOR32"), std::string::npos);
  EXPECT_NE(entry.find("encoding: cp437"), std::string::npos);  // paired with quibe's cp437
  std::smatch cmd;
  ASSERT_TRUE(std::regex_search(entry, cmd, std::regex("cmd: (\\S+)\n")));
  std::vector<std::string> words = {cmd[1]};
  std::smatch args;
  ASSERT_TRUE(std::regex_search(entry, args, std::regex("args: \\[([^\\]]*)\\]")));
  const std::string list = args[1];
  const std::regex quoted("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    words.push_back((*it)[1]);
  }
  ASSERT_GT(words.size(), 2u);
  EXPECT_EQ(std::find(words.begin(), words.end(), "-N"), words.end()) << "-N is the module's";
  // ENiGMA's DOOR32.SYS: telnet with handle -1, CR LF, the 546 minutes it always writes.
  const std::string drop = node.path + "/door32.sys";
  WriteBytes(drop,
             "2\r\n-1\r\n115200\r\nSome BBS\r\n1\r\nJane Doe\r\nShadow\r\n30\r\n546\r\n1\r\n"
             "1\r\n");
  for (std::string& word : words) Replace(word, "{dropFilePath}", drop);
  // ENiGMA stops a door at a hangup only when no other caller hung up first, so the quibe of
  // a caller gone may still hold the drop file's node when ENiGMA gives it to the next: the
  // entry takes a free node of quibe's own rather than refusing that caller.
  terminal::NodeClaim orphan;
  std::string error;
  ASSERT_EQ(orphan.Take(dir.path, 1, error), terminal::NodeClaim::Result::Taken) << error;
  // It runs the door in the folder of cmd: here, this build's.
  const std::string program = QUIBE_PROGRAM;
  RunsAsADoor(ForThisBuild(words), program.substr(0, program.rfind('/')), "Shadow");
}

// Every command line of quibe in the README's examples, placeholders filled in as the BBS or
// the script fills them, is one the program accepts: no option it does not know, no value it
// refuses. The lines end at the shell's "||" or "&&"; "\" at a line's end continues it.
TEST(ReadmeExamples, EveryCommandLineOfQuibeIsOneTheProgramAccepts) {
  std::string readme = ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/README.md");
  ASSERT_FALSE(readme.empty());
  Replace(readme, "\\\n", " ");
  std::vector<std::string> lines;
  bool inBlock = false;
  std::istringstream in(readme);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    const std::size_t start = line.find_first_not_of(' ');
    if (!inBlock || start == std::string::npos) continue;
    line = line.substr(start);
    if (line.rfind("quibe ", 0) != 0 && line.rfind("/usr/local/bin/quibe ", 0) != 0) continue;
    for (const char* end : {" || ", " && "}) line = line.substr(0, line.find(end));
    const struct {
      const char* from;
      const char* to;
    } fills[] = {{"%NODE%", "3"},
                 {"%LEVEL%", "20"},
                 {"%FLAGS%", "AB"},
                 {"$NODE", "3"},
                 {"%f", "/bbs/node3/DOOR32.SYS"},
                 {"%P", "/bbs/temp3/"},
                 {"\"", ""}};
    for (const auto& fill : fills) Replace(line, fill.from, fill.to);
    lines.push_back(line);
  }
  EXPECT_GE(lines.size(), 5u) << "the README's examples were not found";
  for (const std::string& line : lines) {
    std::vector<std::string> words = Words(line);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const terminal::ParsedCommandLine parsed =
        terminal::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), {});
    EXPECT_EQ(parsed.action, terminal::ParsedCommandLine::Action::Run)
        << line << ": " << parsed.error;
  }
}

}  // namespace

}  // namespace quibe::testing
