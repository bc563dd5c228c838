/*
 * Carries out the module's requests for one caller: output and keys, menu functions, access checks
 * and files. A menu function is handed off by an exception, run as a mapped program, run from the
 * built-in table, or answered with a screen that says it is unavailable. Files the module creates
 * are remembered with their identity, so that only those are removed, by request or when the host
 * is destroyed. Opening a file also looks for an ending signal, so a session can end there by
 * exception.
 */
#include "terminal/session/terminal_host.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/caller_gone.h"
#include "terminal/files/file_names.h"
#include "terminal/files/host_files.h"
#include "terminal/line/session_signals.h"
#include "terminal/screens/line_input.h"
#include "terminal/screens/menu_screens.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/session/hand_off.h"
#include "terminal/setup/caller_line.h"
#include "terminal/transfers/upload_staging.h"

namespace quibe::terminal {

namespace {

// A free function that takes what it needs as arguments, because it runs in the constructor's
// initializer list, before the host is complete.
TransferSettings TransfersOf(const HostOptions& options, const CallerConnection& connection,
                             const TerminalOutput& output) {
  TransferSettings settings;
  settings.line = LineForPrograms{connection.input, connection.output, connection.telnet,
                                  output.StallLimit(), options.callerBitsPerSecond};
  settings.local = IsLocalConsole(options);
  settings.escapeControls = options.escapeControls;
  settings.staging = StagingDirectory(options.systemDirectory, options.node);
  settings.uploadArea = options.uploadArea;
  settings.caller = options.callerName;
  settings.systemDirectory = options.systemDirectory;
  settings.rules = options.upload;
  settings.limits = UploadLimits{options.largestUpload, options.leastFreeSpace};
  settings.minutesLeft = options.timeLeftMinutes;
  settings.checkDownloadTime = options.downloadTimeCheck;
  return settings;
}

}  // namespace

// Members are built in the order the class declares them, so library_ must stay before transfers_,
// and both before services_, which are made from them. The library and transfers receive this host
// while user_ still has its defaults; the body below fills in the caller's rights. The output,
// input and log are held by reference and must outlive the host.
TerminalHost::TerminalHost(const HostOptions& options, TerminalOutput& output, CallerInput& input,
                           const SessionLog& log, CallerConnection connection)
    : output_(output),
      input_(input),
      log_(log),
      programSession_{input,       output, log, connection, options.node, options.dropFilePath,
                      options.ansi},
      programs_(options.programs),
      handOffFunctions_(options.handOffFunctions),
      node_(options.node),
      systemDirectory_(options.systemDirectory),
      keys_(input),
      library_(*this, input, output, log, options.systemDirectory, options.callerBitsPerSecond,
               {options.callerName, options.callerLastCall, options.newDays}),
      transfers_(library_, *this, input, output, log, TransfersOf(options, connection, output)),
      services_{library_, transfers_, [this](std::string_view name) { ShowFile(name); }} {
  user_.accessFlags = options.accessFlags;
  user_.level = options.level;
  user_.optionFlags = options.ansi ? UserAnsi : 0;
}

void TerminalHost::Write(std::string_view bytes) {
  // "\t" holds the output until the caller presses Enter.
  while (!bytes.empty()) {
    // With "one\ttwo", "one" is sent, Enter is awaited and "two" follows. Without a tab, find
    // gives npos and substr takes all that is left. A tab at the very end still waits.
    const std::size_t tab = bytes.find('\t');
    output_.Module(bytes.substr(0, tab));
    if (tab == std::string_view::npos) return;
    WaitForEnter(input_);
    bytes.remove_prefix(tab + 1);
  }
}

// Tabs in the text pause as they do in Write. The text must not be null.
void TerminalHost::WriteLine(const char* text) {
  Write(text);
  output_.Module("\n");
}

// The escape sequence takes the row first, the reverse of the parameters: column 5, row 2 sends
// 2;5. Both count from 1.
void TerminalHost::MoveCursor(int column, int row) {
  output_.Raw("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalHost::ClearToEndOfLine() { output_.Raw("\x1b[K"); }

void TerminalHost::InstallHandler(std::int16_t kind, KeyHandler handler, void* context) {
  if (kind != HandlerKindKey) return;
  handler_ = handler;
  handlerContext_ = context;
}

void TerminalHost::RemoveHandler(std::int16_t kind, KeyHandler handler, void* context) {
  // Handler and context must both match what is installed, so a late removal by a former owner
  // leaves a newer handler in place.
  if (kind != HandlerKindKey || handler != handler_ || context != handlerContext_) return;
  handler_ = nullptr;
  handlerContext_ = nullptr;
}

std::uint8_t TerminalHost::GetCharacter() { return keys_.Next(); }

void TerminalHost::InputLine(char* buffer, int maxLength, std::uint8_t /*mode*/) {
  // The mode byte asks for the host's usual line editing; there is only the one kind here.
  ReadLine(input_, output_, buffer, maxLength);
}

void TerminalHost::MenuFunction(std::int16_t number, const char* data) {
  if (handOffFunctions_.count(number) != 0) {
    // The request is stored and logged before the throw, since whoever catches HandedOff reads it
    // through HandOff. Such a function gets a handoff line and no menu line.
    handOff_ = ComposeHandOff(number, data, ReadAreaCodes(systemDirectory_), User().fileArea);
    log_.HandOff(*handOff_);
    throw HandedOff{};
  }
  // Logged before the function runs, so the line is there even if the run ends the session by an
  // exception.
  log_.Menu(number, data);
  if (const auto program = programs_.find(number); program != programs_.end()) {
    RunFunctionProgram(programSession_, number, data, program->second);
  } else if (const MenuFunctionRow* row = FindMenuFunction(number)) {
    row->run(services_, data);
  } else {
    log_.Unavailable(number, data);
    ShowUnavailableScreen(input_, output_, number, MenuFunctionName(number), data);
  }
}

void TerminalHost::ShowFile(std::string_view name) {
  const std::string path = ResolveFileName(name);
  ShowFileScreen(input_, output_, name, path,
                 [&] { NoteCut(ShowFileFunction, path, ShownFileLimit); });
}

void TerminalHost::NoteCut(std::int16_t function, const std::string& path, std::uint64_t limit) {
  // The set is shared by ShowFile and OpenFile, so a path cut by both is noted once, for whichever
  // came first.
  if (!cutFiles_.insert(path).second) return;
  // The shift divides by 1048576, so a limit of 4194304 bytes reads as 4 MiB; a part of a MiB is
  // dropped.
  const std::string size = std::to_string(limit >> 20) + " MiB";
  log_.Note(function, path + " is larger than " + size + ": only its first " + size + " is read");
}

bool TerminalHost::CheckAccess(std::uint16_t level, std::uint32_t flags) {
  // All the asked flags must be present: a caller with flags 6 passes for 2 but not for 3. Flags
  // of 0 leave only the level to decide.
  return user_.level >= level && (user_.accessFlags & flags) == flags;
}

std::uint32_t TerminalHost::TickCount() { return keys_.Ticks(); }

namespace {

bool SessionEnding() { return PendingSignal() != 0; }

// An ending signal ends the session wherever it finds it, a long settings read included.
void EndIfSignalled() {
  // A hangup signal gets its own reason; other ending signals share one.
  if (const int signal = PendingSignal(); signal != 0) {
    throw CallerGone{signal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
  }
}

}  // namespace

std::FILE* TerminalHost::OpenFile(const char* name, const char* mode) {
  EndIfSignalled();
  const std::string path = ResolveFileName(name);
  std::string refusal;
  // The module reads its settings, and only them, in text mode.
  const std::uint64_t limit = IsTextRead(mode) ? SettingsFileLimit : WholeFile;
  bool cut = false;
  std::FILE* file = OpenHostFile(
      path, mode, {.refusal = &refusal, .interrupted = SessionEnding, .limit = limit, .cut = &cut});
  if (cut) NoteCut(0, path, limit);
  // An empty missingCatalogue_ means that none has failed yet, so path and reason stay a pair from
  // the first failure.
  if (file == nullptr && missingCatalogue_.empty() &&
      (NamesFile(path, "FGROUPS.PB") || NamesFile(path, "FILECFG.PRO"))) {
    missingReason_ = refusal;
    missingCatalogue_ = path;
  }
  return file;
}

// The returned handle is the module's to close. Closing does not end the record in created_, which
// lasts until the file is removed.
int TerminalHost::CreateFile(const char* name) {
  const std::string path = ResolveFileName(name);
  FileIdentity made;
  std::string refusal;
  const int fd = CreateOwnFile(path, made, refusal);
  if (fd == -1) {
    log_.Refused(path, refusal);
    return -1;
  }
  // Keyed by the name as the module gave it, so RemoveFile must be called with the same spelling.
  // Creating that name again replaces the record.
  created_[name] = {path, made};
  return fd;
}

int TerminalHost::WriteFile(int handle, const void* data, unsigned size) {
  ssize_t written;
  // Only an interrupted write is repeated. A short write returns its smaller count, and the rest
  // is left to the caller.
  do {
    written = write(handle, data, size);
  } while (written == -1 && errno == EINTR);
  return static_cast<int>(written);
}

int TerminalHost::CloseFile(int handle) { return close(handle); }

int TerminalHost::RemoveFile(const char* name) {
  // Only a file this host made, and only while the name still leads to it.
  const auto made = created_.find(name);
  if (made == created_.end()) return -1;
  const int removed = RemoveOwnFile(made->second.path, made->second.identity);
  if (removed == -1)
    log_.Refused(made->second.path, "no longer the file this run made: left alone");
  // The record goes even when removal failed, so a second request returns -1 and RemoveFilesLeft
  // does not try this file again.
  created_.erase(made);
  return removed;
}

// Failures are neither reported nor logged here. Clearing the records makes the destructor's later
// call do nothing.
void TerminalHost::RemoveFilesLeft() {
  for (const auto& [name, made] : created_) RemoveOwnFile(made.path, made.identity);
  created_.clear();
}

}  // namespace quibe::terminal
