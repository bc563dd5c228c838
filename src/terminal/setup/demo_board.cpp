#include "terminal/setup/demo_board.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/board_description.h"
#include "common/whole_files.h"
#include "terminal/setup/demo_files.h"
#include "terminal/setup/host_options.h"

namespace quibe::terminal {

namespace {

std::string TemporaryRoot() {
  const char* root = std::getenv("TMPDIR");
  // "/quibe-demo-XXXXXX" adds 18 characters, and the board's file names must still fit.
  if (root != nullptr && *root == '/' && std::strlen(root) + 18 <= LongestSystemDirectory) {
    return root;
  }
  return "/tmp";
}

}  // namespace

bool DemoBoard::Create(std::string& error) {
  std::string pattern = TemporaryRoot();
  if (pattern.back() != '/') pattern += '/';
  pattern += "quibe-demo-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return false;
  }
  directory_ = name.data();
  return board::BuildBoardFiles(DemoFileBytes("board.ini"), "demo/board.ini", directory_, error) &&
         common::WriteWholeFile(directory_ + "/QUIBE.INI", DemoFileBytes("QUIBE.INI"), error) &&
         common::WriteWholeFile(directory_ + "/QUIBE.HLP", DemoFileBytes("QUIBE.HLP"), error);
}

void DemoBoard::Remove() {
  if (directory_.empty()) return;
  // Only files lie in it: the board, the module's files and the node's activity file.
  if (DIR* dir = opendir(directory_.c_str())) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.emplace_back(entryName);
    }
    closedir(dir);
    for (const std::string& entryName : names) unlink((directory_ + "/" + entryName).c_str());
  }
  rmdir(directory_.c_str());
  directory_.clear();
}

}  // namespace quibe::terminal
