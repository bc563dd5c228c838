#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/line/program_line.h"
#include "terminal/transfers/upload_staging.h"

namespace quibe::terminal {

// The real ZMODEM programs of lrzsz, found on PATH: sz sends, rz receives. Both run quiet
// (their progress reports would land on the caller's screen or the BBS's log), in binary.
inline constexpr const char* SendProgram = "sz";
inline constexpr const char* ReceiveProgram = "rz";

// A file the host holds open (its descriptor), to be sent under its name.
struct FileToSend {
  int file = -1;
  std::string name;
};

// What became of a file of a batch: the caller's receiver took it whole, skipped it (it has
// the file, or its user said no), the transfer failed or was cancelled in it, or it was not
// sent because the run ended before it.
enum class SendFate { Sent, Skipped, Failed, NotSent };

struct BatchSent {
  std::vector<SendFate> fates;  // one a file, in the batch's order
  ProgramOutcome outcome;
};

// Sends the files in one sz run to the caller's terminal, which starts its own receiver when
// it sees the transfer begin and keeps it for the whole batch. sz is given the open files
// themselves, never a path in their directories. escapeControls: every control byte goes
// escaped, for a line that changes them (a BBS that turns LF into CR LF on its way).
BatchSent SendFiles(const std::vector<FileToSend>& files, const LineForPrograms& line,
                    bool escapeControls = false);

// One file: true when sz reports it sent; outcome tells how sz ended.
bool SendFile(int file, const std::string& name, const LineForPrograms& line,
              ProgramOutcome& outcome, bool escapeControls = false);

// Each file's fate from what sz --verbose said on its standard error of `count` files given in
// order as paths ".../<index>/<name>": "Sending: NAME" as it begins one, "skipped: PATH" when
// it takes the receiver to skip it, "cannot open PATH" or "is not a file: PATH" for one it
// cannot send. A file begun and not skipped was sent when sz went on to the next one, or, for
// the last, when the run completed (sz's exit status 0, or 1 for files it could not open);
// else it failed, and those after it were not sent. A skip counts only when the receiver
// sent a ZSKIP in the run (receiverSkipped, ReceiverSkipWatch); else sz took one of the
// receiver's ZRINITs for a skip, and a receiver sends that while sz sends a file only once it
// has the file whole (receiver_skip_watch.h).
std::vector<SendFate> ReadSenderReport(std::string_view said, std::size_t count, bool completed,
                                       bool receiverSkipped);

// What may be uploaded: the largest file (0: no limit) and the free space the disk keeps.
struct UploadLimits {
  std::uint64_t largestFile = 0;
  std::uint64_t leastFreeSpace = 0;
};

// What rz said of a receive on its standard error (run --verbose): the name of the last file
// it began, and whether it ended the batch at that name because it takes no such name from
// anyone (an absolute path, or one through a parent folder: its "Security Violation").
struct ReceiverReport {
  std::string lastName;
  bool nameRefused = false;
};

// Reads what rz wrote on its standard error (the last of it will do).
ReceiverReport ReadReceiverReport(std::string_view said);

// How a receive ended.
struct ReceiveResult {
  enum class Stop { None, TooLarge, DiskFull } stop = Stop::None;
  ProgramOutcome outcome;
  ReceiverReport report;
};

// After a transfer the caller's program may still send the last of its protocol: sz on a
// terminal often ends before its last word ("OO") is out, and the caller's receiver then
// sends its final header again after a second's wait, each with a CR. Those bytes are read
// and dropped until the line has been quiet for `quiet`, for at most `most`, so that none
// is taken for a key.
void SettleLine(int input, std::chrono::milliseconds quiet = std::chrono::milliseconds(1500),
                std::chrono::milliseconds most = std::chrono::seconds(6));

// Bytes free for an ordinary user on the disk that holds the open folder; none known: the most
// there is.
std::uint64_t FreeBytes(int folder);

// Receives the caller's files into the staging folder (rz started in it by its descriptor,
// never replacing a file, in its own restricted mode: no absolute path, no parent folder, no
// command). rz's stricter mode is not asked for: it ends the whole batch at a name with a
// leading dot, where the board refuses that one file; a name with folders lands in folders
// of the staging folder, and is refused by its path there. The folder is watched as rz writes: a
// file past the largest, or a disk left with less than the least free space, stops rz (the caller's
// sender is cancelled by it) and says so in the result; what came whole is measured again at the
// end, for a file that came between two looks.
ReceiveResult ReceiveFiles(const StagingFolder& staging, const UploadLimits& limits,
                           const LineForPrograms& line);

}  // namespace quibe::terminal
