#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/program_line.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/file_library.h"
#include "terminal/session/session_log.h"
#include "terminal/transfers/locked_listing.h"
#include "terminal/transfers/upload_rules.h"
#include "terminal/transfers/zmodem_transfer.h"

namespace quibe::terminal {

// What transfers need of the session beyond the library.
struct TransferSettings {
  LineForPrograms line;
  // The sysop's local console (IsLocalConsole), with no ZMODEM program on the other end.
  bool local = false;
  // The line changes control bytes on the way (--escape-controls): sz escapes them all, and
  // nothing can come whole the other way.
  bool escapeControls = false;
  std::string staging;          // the node's staging folder's path, opened once and held
  std::string systemDirectory;  // where the board's index of files by content is
  int uploadArea = 0;           // the configured upload area; 0: none
  std::string caller;           // the caller's name, recorded with his uploads
  UploadRules rules;            // the check program, the duplicates refused
  UploadLimits limits;
  int minutesLeft = -1;           // the caller's time from the session's start; -1: no limit
  bool checkDownloadTime = true;  // a batch longer than the time left is refused
};

// Downloads and uploads over ZMODEM with lrzsz's sz and rz on the caller's line.
// A download sends the caller's batch, each file looked up again just before it goes
// (still in an area he may see, still a file inside its directory); the files sent leave
// the batch. An upload lands in the node's staging directory first; each file received is
// checked, described by the caller and moved into the area with its listing line. The
// staging folder is held open for the session (made by the first upload when it is not there)
// and emptied when this is made and when it goes, however the session ends.
class FileTransfers {
 public:
  FileTransfers(FileLibrary& library, Host& host, CallerInput& input, TerminalOutput& output,
                const SessionLog& log, TransferSettings settings);
  FileTransfers(const FileTransfers&) = delete;
  FileTransfers& operator=(const FileTransfers&) = delete;

  // Sends the batch after one screen that says what goes; a batch that takes longer at the
  // caller's speed than his time left is refused first, and an empty one gets a line.
  void DownloadBatch();
  // Takes uploads into the first area the data text names (else the configured upload
  // area) when the caller may see it and it takes uploads; otherwise a line says why not.
  void Upload(std::string_view data);

 private:
  const LibraryArea* UploadAreaOf(std::string_view data, const LibraryAreas& areas);
  void ReceiveInto(const LibraryArea& area, const LibraryAreas& areas);
  ListingWait WaitForListing(std::string_view what);
  // Whether the batch's time fits the caller's time left; when not, he is told both.
  bool FitsTimeLeft(std::optional<std::uint64_t> batchSeconds);
  // A program's end: logged, and the session ends when the caller has gone.
  void Ran(std::int16_t function, const char* program, const ProgramOutcome& outcome);

  FileLibrary& library_;
  Host& host_;
  CallerInput& input_;
  TerminalOutput& output_;
  const SessionLog& log_;
  TransferSettings settings_;
  StagingFolder staging_;
};

}  // namespace quibe::terminal
