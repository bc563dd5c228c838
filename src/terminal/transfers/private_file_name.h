#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quibe::terminal {

// Names for files this process holds open, that no one else can change: a fresh folder of
// this user's alone (mode 0700, under the system's temporary directory, held by descriptor)
// with, for each file, a folder of its own holding a link of the file's name to
// /proc/self/fd/<file> (two files of one name can go together). A program given the paths
// and the descriptors under the same numbers opens the very files that were checked, and
// sees each under its own name, size and date, whatever is renamed or linked in the files'
// directories meanwhile. The folder goes with the object.
class PrivateFileName {
 public:
  PrivateFileName() = default;
  ~PrivateFileName();
  PrivateFileName(const PrivateFileName&) = delete;
  PrivateFileName& operator=(const PrivateFileName&) = delete;

  // A fresh folder with the one file. name is one path part (no "/", not "." or ".."). False
  // with error set when the folder or the link cannot be made.
  bool Make(int file, const std::string& name, std::string& error);
  // One file more (the folder made first when there is none yet), as the next index.
  bool Add(int file, const std::string& name, std::string& error);

  // "/proc/self/fd/<folder>/<index>/<name>": resolved through the folder's descriptor, never
  // by the folder's name.
  std::string Path(std::size_t index = 0) const;
  // The folder's and the files', for the program that opens the paths.
  std::vector<int> Descriptors() const;

 private:
  bool MakeFolder(std::string& error);
  void Remove();

  struct Entry {
    int file;
    std::string name;
  };
  std::string folderPath_;  // for its removal only
  int folder_ = -1;
  std::vector<Entry> entries_;
};

}  // namespace quibe::terminal
