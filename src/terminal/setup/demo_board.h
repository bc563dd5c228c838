#pragma once

#include <string>

namespace quibe::terminal {

// The sample board of --demo, written into a fresh temporary directory: FGROUPS.PB,
// FILECFG.PRO and QUIBELIB.INI built from the description demo/board.ini, the areas' files
// (demo/files/AREA/) under files/, and the module's QUIBE.INI and QUIBE.HLP beside a module
// path of QUIBE.EXE. The directory and everything in it (the
// activity file included) go when the object goes, on every way out of the run.
class DemoBoard {
 public:
  DemoBoard() = default;
  ~DemoBoard() { Remove(); }
  DemoBoard(const DemoBoard&) = delete;
  DemoBoard& operator=(const DemoBoard&) = delete;

  // Under $TMPDIR, or /tmp when that is unset or too long for the module's paths.
  bool Create(std::string& error);
  void Remove();

  const std::string& Directory() const { return directory_; }
  std::string ModulePath() const { return directory_ + "/QUIBE.EXE"; }

 private:
  bool WriteAreaFiles(std::string& error);
  static void RemoveTree(const std::string& directory);

  std::string directory_;
};

}  // namespace quibe::terminal
