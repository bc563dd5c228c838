#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "terminal/files/host_files.h"
#include "terminal/files/result_file.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/file_library.h"
#include "terminal/session/file_transfers.h"
#include "terminal/session/mapped_function.h"
#include "terminal/session/menu_function_table.h"
#include "terminal/session/module_keys.h"
#include "terminal/session/session_log.h"
#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// The host's services for one caller on a terminal line: what a BBS's own host gives the
// module, carried out here.
class TerminalHost : public Host {
 public:
  // connection is the caller's line as the programs the host runs get it: those mapped to
  // menu functions (options.programs), and sz and rz for the transfers.
  TerminalHost(const HostOptions& options, TerminalOutput& output, CallerInput& input,
               const SessionLog& log, CallerConnection connection = {});

  // The first FGROUPS.PB or FILECFG.PRO that could not be opened, with the reason; empty
  // when both could.
  const std::string& MissingCatalogueFile() const { return missingCatalogue_; }
  const std::string& MissingCatalogueReason() const { return missingReason_; }
  // The request of the handed-off function that ended the session; none before one.
  const std::optional<HandOffFields>& HandOff() const { return handOff_; }

  // Removes the files this host created for the module that are still there (the activity
  // file of a run that failed before the module's own end); the destructor does it too.
  void RemoveFilesLeft();
  ~TerminalHost() override { RemoveFilesLeft(); }

  void Write(std::string_view bytes) override;
  void WriteLine(const char* text) override;
  void MoveCursor(int column, int row) override;
  void ClearToEndOfLine() override;

  // There is no local console here: the handler is kept but never called, and the caller's
  // own cursor keys reach the module as their escape sequences.
  void InstallHandler(std::int16_t kind, KeyHandler handler, void* context) override;
  void RemoveHandler(std::int16_t kind, KeyHandler handler, void* context) override;
  std::uint8_t GetCharacter() override;
  bool LastCharacterOrdinary() override { return true; }  // no extended keys without a console
  void InputLine(char* buffer, int maxLength, std::uint8_t mode) override;

  // A handed-off function (options.handOffFunctions) ends the session (HandedOff) with its
  // request kept; else a function that the host configuration maps runs its program; else
  // one of the table's (menu_function_table.h) is carried out by its row, and any other
  // shows a screen that names it and says it is not available on this board.
  void MenuFunction(std::int16_t number, const char* data) override;
  bool CheckAccess(std::uint16_t level, std::uint32_t flags) override;
  UserRecord& User() override { return user_; }
  std::int16_t NodeNumber() override { return node_; }
  const char* SystemDirectory() override { return systemDirectory_.c_str(); }
  std::uint32_t TickCount() override;

  std::FILE* OpenFile(const char* name, const char* mode) override;
  int CreateFile(const char* name) override;
  int WriteFile(int handle, const void* data, unsigned size) override;
  int CloseFile(int handle) override;
  int RemoveFile(const char* name) override;

 private:
  TerminalOutput& output_;
  CallerInput& input_;
  const SessionLog& log_;
  FunctionProgramSession programSession_;
  std::map<std::int16_t, std::vector<std::string>> programs_;
  std::set<std::int16_t> handOffFunctions_;
  std::optional<HandOffFields> handOff_;
  UserRecord user_;
  std::int16_t node_;
  std::string systemDirectory_;
  ModuleKeyFeed keys_;
  KeyHandler handler_ = nullptr;
  void* handlerContext_ = nullptr;
  FileLibrary library_;
  FileTransfers transfers_;
  MenuFunctionServices services_;
  // Function 45: the file the data text names, a screenful at a time.
  void ShowFile(std::string_view name);
  std::string missingCatalogue_;
  std::string missingReason_;
  // Logs, once a session for each file, that only its first limit bytes are read.
  void NoteCut(std::int16_t function, const std::string& path, std::uint64_t limit);
  std::set<std::string> cutFiles_;
  struct MadeFile {
    std::string path;  // as resolved when it was made
    FileIdentity identity;
  };
  std::map<std::string, MadeFile> created_;  // by the module's name: made and not removed
};

}  // namespace quibe::terminal
