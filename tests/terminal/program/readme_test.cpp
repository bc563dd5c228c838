// The README as a sysop follows it: the steps of "Your own board in ten minutes" run as
// they stand, the real quibe at the end under the pseudo-terminal; and every link and
// quoted section name of the README leads somewhere.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"

namespace quibe::testing {
namespace {

using namespace std::chrono_literals;

std::string Readme() { return ReadBytes(std::string(QUIBE_SOURCE_ROOT) + "/README.md"); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The code blocks of a numbered list's items (indented seven columns), in order, with
// that indent taken off.
std::vector<std::string> StepCommands(const std::string& section) {
  const std::string indent(7, ' ');
  std::vector<std::string> blocks;
  std::string block;
  std::string blanks;  // blank lines inside a block, kept once it goes on
  for (const std::string& line : Lines(section)) {
    if (line.rfind(indent, 0) == 0) {
      block += blanks + line.substr(indent.size()) + "\n";
      blanks.clear();
    } else if (line.empty() && !block.empty()) {
      blanks += "\n";
    } else if (!block.empty()) {
      blocks.push_back(block);
      block.clear();
      blanks.clear();
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

std::string Section(const std::string& text, const std::string& heading) {
  const std::size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n## ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Runs a shell script in directory; its status, with its output in output.
int RunScript(const std::string& directory, const std::string& script, std::string& output) {
  WriteBytes(directory + "/.step", script);
  const std::string command = "cd '" + directory + "' && sh -e .step >.step-output 2>&1";
  const int raw = std::system(command.c_str());
  output = ReadBytes(directory + "/.step-output");
  std::filesystem::remove(directory + "/.step");
  std::filesystem::remove(directory + "/.step-output");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Readme, YourOwnBoardInTenMinutesWorksAsWritten) {
  const std::string steps = Section(Readme(), "## Your own board in ten minutes");
  ASSERT_FALSE(steps.empty());
  const std::vector<std::string> commands = StepCommands(steps);
  ASSERT_GE(commands.size(), 7u);

  // A checkout's files as the steps use them, and the programs this build made where the
  // first step builds them.
  TempDir checkout;
  const std::filesystem::path source = QUIBE_SOURCE_ROOT;
  std::filesystem::copy(source / "README.md", checkout.path + "/README.md");
  std::filesystem::copy(source / "demo", checkout.path + "/demo",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(QUIBE_BUILD_ROOT, checkout.path + "/build");

  std::vector<std::string> run;  // the words of the step that runs quibe
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    if (command.rfind("cmake ", 0) == 0) continue;  // the build: done by this build
    if (command.rfind("build/quibe ", 0) == 0) {
      std::istringstream words(command);
      for (std::string word; words >> word;) run.push_back(word);
      continue;
    }
    std::string output;
    EXPECT_EQ(RunScript(checkout.path, command, output), 0) << output;
    EXPECT_EQ(output, "");  // the check among them finds nothing
  }
  ASSERT_GE(run.size(), 2u);

  PtySession::Launch launch;
  launch.program = checkout.path + "/" + run.front();
  launch.arguments.assign(run.begin() + 1, run.end());
  launch.arguments.insert(launch.arguments.end(), {"--charset", "utf8"});
  launch.workingDirectory = checkout.path;
  PtySession s(launch);
  ASSERT_TRUE(s.WaitForText(24, "Select a group:")) << s.Screen();
  EXPECT_NE(s.Screen().find("Everything"), std::string::npos) << s.Screen();
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find("Documents") != std::string::npos; }))
      << s.Screen();
  EXPECT_NE(s.Screen().find("Uploads"), std::string::npos) << s.Screen();
  s.Send("\x1b[B\r");  // down to Documents, and its files
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Screen().find("README.MD") != std::string::npos &&
           s.Screen().find("How to run Quibe on a board") != std::string::npos;
  })) << s.Screen();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil([&] {
    return s.Row(2).find("(File areas)") != std::string::npos &&
           s.Row(24).find("(Space)") != std::string::npos;
  })) << s.Screen();
  s.Send("\x1b\x1b");
  EXPECT_EQ(s.WaitForExit(10s), 0);
}

// A heading's anchor as GitHub makes it: lower case, blanks as dashes, and of the rest only
// letters, digits, dashes and underscores (a sign such as "½" goes); a repeated heading
// gets -1, -2.
std::set<std::string> Anchors(const std::string& text) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  bool fenced = false;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (fenced || line.empty() || line[0] != '#') continue;
    const std::size_t start = line.find_first_not_of('#');
    if (start == std::string::npos || line[start] != ' ') continue;
    std::string anchor;
    for (std::size_t at = start + 1; at < line.size(); ++at) {
      const auto c = static_cast<unsigned char>(line[at]);
      if (c == 0xC2 && at + 1 < line.size()) {
        ++at;  // Latin-1 signs and marks
      } else if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') {
        anchor += static_cast<char>(std::tolower(c));
      } else if (c == ' ') {
        anchor += '-';
      }
    }
    const int count = seen[anchor]++;
    anchors.insert(count == 0 ? anchor : anchor + "-" + std::to_string(count));
  }
  return anchors;
}

TEST(Readme, EveryLinkAndSectionNameLeadsSomewhere) {
  const std::string text = Readme();
  ASSERT_FALSE(text.empty());
  const std::set<std::string> anchors = Anchors(text);
  ASSERT_TRUE(anchors.contains("your-own-board-in-ten-minutes"));
  const std::regex link(R"(\]\(([^)\s]+)\))");
  std::size_t links = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator();
       ++it, ++links) {
    const std::string target = (*it)[1];
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
    if (target[0] == '#') {
      EXPECT_TRUE(anchors.contains(target.substr(1))) << target;
    } else {
      const std::string path = target.substr(0, target.find('#'));
      EXPECT_TRUE(std::filesystem::exists(std::string(QUIBE_SOURCE_ROOT) + "/" + path)) << target;
    }
  }
  EXPECT_GE(links, 10u);
  // A section named in words, as in: see "Transfers".
  std::set<std::string> headings;
  for (const std::string& line : Lines(text)) {
    const std::size_t start = line.find_first_not_of('#');
    if (!line.empty() && line[0] == '#' && start != std::string::npos) {
      headings.insert(line.substr(start + 1));
    }
  }
  const std::regex named("see \"([^\"]+)\"");
  const std::string joined = std::regex_replace(text, std::regex("\n"), " ");
  for (auto it = std::sregex_iterator(joined.begin(), joined.end(), named);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(headings.contains((*it)[1])) << (*it)[1];
  }
}

}  // namespace
}  // namespace quibe::testing
