/*
 * Builds a complete sample board in a fresh temporary directory and deletes it again. Create makes
 * the directory, then writes the board files, the module's two files and the area files from the
 * data embedded in the program, stopping at the first failure. directory_ ties the two halves
 * together: it is empty until the directory exists, and Remove deletes whatever it names.
 */
#include "terminal/setup/demo_board.h"

#include <dirent.h>
#include <sys/stat.h>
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

constexpr std::string_view AreaFilesFolder = "files/";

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
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer with its own
  // terminating null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    error = pattern + ": " + std::strerror(errno);
    return false;
  }
  // Set before any file is written, so that Remove also clears a board that was only half built.
  // If mkdtemp failed, it stays as it was.
  directory_ = name.data();
  return board::BuildBoardFiles(DemoFileBytes("board.ini"), "demo/board.ini", directory_, error) &&
         common::WriteWholeFile(directory_ + "/QUIBE.INI", DemoFileBytes("QUIBE.INI"), error) &&
         common::WriteWholeFile(directory_ + "/QUIBE.HLP", DemoFileBytes("QUIBE.HLP"), error) &&
         WriteAreaFiles(error);
}

bool DemoBoard::WriteAreaFiles(std::string& error) {
  // files/AREA/NAME, one folder of files a file area, as board.ini names them.
  for (const EmbeddedFile* file = DemoFiles; file->name != nullptr; ++file) {
    const std::string_view path = file->name;
    if (path.rfind(AreaFilesFolder, 0) != 0) continue;
    // For "files/GAMES/A.ZIP" the search starts at 6 and finds the slash at 11, which makes the
    // folder "files/GAMES". "files/A.ZIP" has no such slash, and "files/A/B/C" has one too many;
    // both are skipped.
    const std::size_t slash = path.find('/', AreaFilesFolder.size());
    if (slash == std::string_view::npos || path.find('/', slash + 1) != std::string_view::npos) {
      continue;  // only files of an area's folder
    }
    const std::string files = directory_ + "/" + std::string(AreaFilesFolder);
    const std::string folder = directory_ + "/" + std::string(path.substr(0, slash));
    // The parent comes first, as mkdir makes one level only. EEXIST is expected: files of one area
    // share a folder, and all areas share the parent.
    for (const std::string& made : {files, folder}) {
      if (mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) {
        error = made + ": " + std::strerror(errno);
        return false;
      }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(file->bytes), file->size);
    if (!common::WriteWholeFile(directory_ + "/" + std::string(path), bytes, error)) return false;
  }
  return true;
}

void DemoBoard::Remove() {
  if (directory_.empty()) return;
  // The board, the module's files, the node's activity file, and the areas' folders of files.
  RemoveTree(directory_);
  directory_.clear();
}

void DemoBoard::RemoveTree(const std::string& directory) {
  if (DIR* dir = opendir(directory.c_str())) {
    // The names are gathered and the directory closed before anything is deleted, so entries do
    // not vanish under readdir and deep trees do not pile up open handles.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view entryName = entry->d_name;
      if (entryName != "." && entryName != "..") names.emplace_back(entryName);
    }
    closedir(dir);
    for (const std::string& entryName : names) {
      const std::string path = directory + "/" + entryName;
      struct stat status = {};
      // A folder is entered; a link is removed as a link, never followed.
      if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        RemoveTree(path);
      } else {
        unlink(path.c_str());
      }
    }
  }
  // Works only on an empty directory, hence after the loop. Failures here and in unlink are not
  // reported.
  rmdir(directory.c_str());
}

}  // namespace quibe::terminal
