#pragma once

#include <string>
#include <vector>

namespace quibe::terminal {

// A name for a file this process holds open, that no one else can change: a fresh folder of
// this user's alone (mode 0700, under the system's temporary directory, held by descriptor)
// with a link of the file's own name to /proc/self/fd/<file>. A program given Path() and the
// two descriptors under the same numbers opens the very file that was checked, and sees it
// under its own name, size and date, whatever is renamed or linked in the file's directory
// meanwhile. The folder goes with the object.
class PrivateFileName {
 public:
  PrivateFileName() = default;
  ~PrivateFileName();
  PrivateFileName(const PrivateFileName&) = delete;
  PrivateFileName& operator=(const PrivateFileName&) = delete;

  // name is one path part (no "/", not "." or ".."). False with error set when the folder or
  // the link cannot be made.
  bool Make(int file, const std::string& name, std::string& error);

  // "/proc/self/fd/<folder>/<name>": resolved through the folder's descriptor, never by the
  // folder's name.
  std::string Path() const;
  // The folder's and the file's, for the program that opens Path().
  std::vector<int> Descriptors() const;

 private:
  void Remove();

  std::string folderPath_;  // for its removal only
  int folder_ = -1;
  int file_ = -1;
  std::string name_;
};

}  // namespace quibe::terminal
