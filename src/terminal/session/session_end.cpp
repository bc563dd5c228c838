/*
 * Brings a run to its end in one fixed sequence and turns its reason into a log word and an exit
 * status. Finish passes its own copy of the Ending through the steps, and a pending signal or a
 * failed result file may change the reason on the way. The steps that need an attached piece do
 * nothing when it is absent, so a run that failed early takes the same way out as a full session.
 */
#include "terminal/session/session_end.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "terminal/files/result_file.h"
#include "terminal/line/program_runner.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/printable_text.h"

namespace quibe::terminal {

namespace {

constexpr std::string_view TimeUpNotice = "Your time is up: Quibe has ended the session.\r\n";

// Whole minutes are told as minutes, anything else as seconds: 300 gives "5 minutes", 60 "1
// minute" and 90 "90 seconds".
std::string IdleNotice(int idleSeconds) {
  const bool minutes = idleSeconds % 60 == 0;
  const int count = minutes ? idleSeconds / 60 : idleSeconds;
  const std::string unit = minutes ? "minute" : "second";
  return "No key for " + std::to_string(count) + " " + unit + (count == 1 ? "" : "s") +
         ": Quibe has ended the session.\r\n";
}

// Compares device and inode, because two descriptors with different numbers can be open on the
// same terminal or socket. A negative or closed descriptor matches nothing.
bool SameFile(int a, int b) {
  struct stat first = {};
  struct stat second = {};
  if (a < 0 || b < 0 || fstat(a, &first) == -1 || fstat(b, &second) == -1) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The ends that a run came to on its own; a signal noted meanwhile is the truer reason for
// the others (a FIFO catalogue file cut short by SIGTERM is the signal's end, not a missing
// catalogue).
bool SignalNamesIt(RunEnd reason) {
  switch (reason) {
    case RunEnd::Normal:
    case RunEnd::HandedOff:
    case RunEnd::Failure:
    case RunEnd::BadConfig:
    case RunEnd::BadDropFile:
    case RunEnd::NoCatalogue:
    case RunEnd::NoDemoBoard:
    case RunEnd::NoNodeFile:
    case RunEnd::NodeInUse:
    case RunEnd::NodesBusy:
      return true;
    // These keep their reason: the session's own ends (hangup, idle, time, signal) and the
    // failures of the log and the result file.
    default:
      return false;
  }
}

}  // namespace

// For a stdio door the caller's line is stdin and stdout, and often stderr too.
bool StderrIsTheCallersLine(int callerLine) {
  return SameFile(STDERR_FILENO, STDIN_FILENO) || SameFile(STDERR_FILENO, STDOUT_FILENO) ||
         SameFile(STDERR_FILENO, callerLine);
}

const char* RunEndName(RunEnd end) {
  switch (end) {
    case RunEnd::Normal:
      return "normal";
    case RunEnd::Hangup:
      return "hangup";
    case RunEnd::Idle:
      return "idle";
    case RunEnd::Time:
      return "time";
    case RunEnd::Signal:
      return "signal";
    case RunEnd::Failure:
      return "error";
    case RunEnd::BadConfig:
      return "config";
    case RunEnd::BadDropFile:
      return "drop-file";
    case RunEnd::BadLog:
      return "log";
    case RunEnd::BadResultPath:
      return "result-path";
    case RunEnd::NoCatalogue:
      return "no-catalogue";
    case RunEnd::NoDemoBoard:
      return "demo-board";
    case RunEnd::ResultNotWritten:
      return "result-file";
    case RunEnd::HandedOff:
      return "handoff";
    case RunEnd::NoNodeFile:
      return "node-file";
    case RunEnd::NodeInUse:
      return "node-in-use";
    case RunEnd::NodesBusy:
      return "nodes-busy";
  }
  // Reached only by a value outside the enum, which counts as a Failure here and in RunEndStatus.
  return "error";
}

int RunEndStatus(RunEnd end) {
  switch (end) {
    case RunEnd::Normal:
      return 0;
    case RunEnd::Hangup:
    case RunEnd::Idle:
    case RunEnd::Time:
    case RunEnd::Signal:
    case RunEnd::Failure:
      return 1;
    case RunEnd::BadConfig:
    case RunEnd::BadDropFile:
    case RunEnd::BadLog:
    case RunEnd::BadResultPath:
      return 2;
    case RunEnd::NoCatalogue:
    case RunEnd::NoDemoBoard:
    case RunEnd::NoNodeFile:
      return 3;
    case RunEnd::NodeInUse:
      return 5;
    case RunEnd::NodesBusy:
      return 6;
    case RunEnd::ResultNotWritten:
      return 4;
    case RunEnd::HandedOff:
      return 10;
  }
  return 1;
}

// Works on the text alone: "a.ini" in "/bbs" gives "/bbs/a.ini", with dots and links left
// unresolved. An empty path stays empty, which in an Ending means no file; when the working
// directory cannot be had, the path comes back relative.
std::string FullPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char directory[4096];
  if (getcwd(directory, sizeof directory) == nullptr) return path;
  return std::string(directory) + "/" + path;
}

int SessionEnd::Finish(Ending ending) {
  if (finished_) return status_;
  // Set before the steps, so a second call cannot repeat them even if it comes while they run.
  finished_ = true;
  // A SIGTERM noted during a NoCatalogue end makes it Signal, so the status is 1 and not 3. The
  // messages go because they describe what the signal caused; file and error stay for the log.
  if (PendingSignal() != 0 && SignalNamesIt(ending.reason)) {
    ending.reason = PendingSignal() == SIGHUP ? RunEnd::Hangup : RunEnd::Signal;
    ending.messages.clear();
  }
  EndProgramsLeftBehind();
  TellTheCaller(ending);
  GiveTheTerminalBack();
  if (host_ != nullptr) host_->RemoveFilesLeft();
  // Comes before the log, stderr and the status, since a failed write can turn Normal or HandedOff
  // into ResultNotWritten and the status from 0 or 10 into 4.
  WriteTheResult(ending);
  WriteTheLog(ending);
  Complain(ending);
  if (demo_ != nullptr) demo_->Remove();
  signals_.LeaveInPlace();
  status_ = RunEndStatus(ending.reason);
  return status_;
}

void SessionEnd::TellTheCaller(const Ending& ending) {
  TerminalOutput* output = caller_.output;
  if (output == nullptr) return;
  // The module has cleared the screen on its way out; the notice stays on it.
  if (ending.reason == RunEnd::Idle) output->Text(IdleNotice(caller_.idleSeconds));
  if (ending.reason == RunEnd::Time) output->Text(TimeUpNotice);
  if (!ending.notice.empty()) output->Text(ending.notice);
  // Follows the notices, so no colour of the session is left on the line; a caller without ANSI is
  // sent no colour sequence.
  if (caller_.ansi) output->Raw(roles::TerminalDefault);
  output->Flush(true);
}

void SessionEnd::GiveTheTerminalBack() {
  if (caller_.modes != nullptr) caller_.modes->Restore();
}

void SessionEnd::WriteTheResult(Ending& ending) {
  // Without a host there is no user record to write.
  if (resultPath_.empty() || host_ == nullptr) return;
  std::string error;
  // The request goes in only while the reason is still HandedOff; a signal that replaced it in
  // Finish keeps it out of the file.
  const HandOffFields* handOff =
      ending.reason == RunEnd::HandedOff && host_->HandOff() ? &*host_->HandOff() : nullptr;
  if (WriteResultFile(resultPath_, host_->User(), handOff, error)) return;
  // Added whatever the reason. After an idle end, say, this message is all that tells of the
  // failed write, and the status stays 1.
  ending.messages.push_back("cannot write the result file " + error);
  // The chooser's script must not go on as if the caller had chosen, nor the BBS carry out a
  // request it cannot read.
  if (ending.reason == RunEnd::Normal || ending.reason == RunEnd::HandedOff) {
    ending.reason = RunEnd::ResultNotWritten;
    ending.file = FullPath(resultPath_);
    ending.error = error;
  }
}

void SessionEnd::WriteTheLog(const Ending& ending) {
  if (log_ == nullptr) return;
  EndDetails details;
  details.file = ending.file;
  details.error = ending.error;
  if (host_ != nullptr) {
    // An attached host stands for a module that ran; without one the group and area keep their
    // defaults.
    details.moduleRan = true;
    details.fileGroup = host_->User().fileGroup;
    details.fileArea = host_->User().fileArea;
  }
  log_->End(RunEndName(ending.reason), details);
}

void SessionEnd::Complain(const Ending& ending) const {
  // The messages are dropped here, but the ending's file and error have already gone to the log if
  // one is attached.
  if (callersSession_ && StderrIsTheCallersLine(caller_.input)) return;
  for (const std::string& message : ending.messages) {
    std::fprintf(stderr, "quibe: %s\n", PrintableText(message).c_str());
  }
}

}  // namespace quibe::terminal
