#pragma once

#include <string>
#include <vector>

#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_modes.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/session_log.h"
#include "terminal/session/terminal_host.h"
#include "terminal/setup/demo_board.h"

namespace quibe::terminal {

// Every way a run can end, as the log's end line names it, and the exit status of each.
enum class RunEnd {
  Normal,            // "normal"        0  the module ended the run
  Hangup,            // "hangup"        1  the caller hung up
  Idle,              // "idle"          1  no key for the idle time-out
  Time,              // "time"          1  the time left was used up
  Signal,            // "signal"        1  a signal ended the session
  Failure,           // "error"         1  the session failed (out of memory, say)
  BadConfig,         // "config"        2  the host configuration is unreadable or malformed
  BadDropFile,       // "drop-file"     2  the drop file is unreadable or malformed
  BadLog,            // "log"           2  the log cannot be written (said on stderr alone)
  BadResultPath,     // "result-path"   2  the result file cannot be created at the start
  NoCatalogue,       // "no-catalogue"  3  FGROUPS.PB or FILECFG.PRO could not be opened
  NoDemoBoard,       // "demo-board"    3  the demo board could not be written
  ResultNotWritten,  // "result-file" 4  the result file could not be written whole
  NoNodeFile,        // "node-file"     3  the node file QUIBE.NOD could not be opened or locked
  NodeInUse,         // "node-in-use"   5  the node given is held by another session
  NodesBusy,         // "nodes-busy"    6  every node of 1..Nodes is held
  HandedOff,         // "handoff"      10 a handed-off menu function ended the session
};

const char* RunEndName(RunEnd end);
int RunEndStatus(RunEnd end);

// How the run ended: the reason, the file at fault with its full path (empty when none), and
// what went wrong in words, for the log and for stderr.
struct Ending {
  RunEnd reason = RunEnd::Normal;
  std::string file;
  std::string error;
  std::vector<std::string> messages;  // for stderr, each a line of its own
  std::string notice;                 // for the caller's line, when the session ends unstarted
};

// The one way out of a run. The pieces of the session are attached as they come up; Finish
// runs the end once, whatever the way out, in this order:
//   1. a signal noted by then names the end, unless the run failed in a way of its own;
//   2. what programs left behind outside their groups ended, so nothing writes to the
//      caller's line after the host's last bytes (EndProgramsLeftBehind);
//   3. the caller's screen: the idle, time or node notice, the terminal's own colours, the output
//      flushed;
//   4. the terminal given back (its modes at the start, the foreground);
//   5. files the host created that are still there (the activity file) removed;
//   6. the result file written, when the module ran (with the request of a hand-off);
//   7. the log's end line, naming the reason, the file and the failure;
//   8. the messages on stderr: on a local terminal, after it is given back; in a caller's
//      session (IsCallersSession) only when stderr is not the caller's line;
//   9. the demo board removed;
//  10. the signal handlers left in place to the process's exit, so no key pressed as the
//      session ends can kill it in its last steps.
class SessionEnd {
 public:
  SessionEnd(SessionSignals& signals, bool callersSession)
      : signals_(signals), callersSession_(callersSession) {}
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  struct Caller {
    TerminalOutput* output = nullptr;
    TerminalModes* modes = nullptr;
    int input = -1;  // the caller's line, to tell whether stderr is that line too
    bool ansi = true;
    int idleSeconds = 0;
  };
  void AttachCaller(const Caller& caller) { caller_ = caller; }
  void AttachHost(TerminalHost* host) { host_ = host; }
  void AttachLog(const SessionLog* log) { log_ = log; }
  void AttachResult(std::string path) { resultPath_ = std::move(path); }
  void AttachDemo(DemoBoard* demo) { demo_ = demo; }
  void SetCallersSession(bool callers) { callersSession_ = callers; }

  // Runs the end (once; a later call only gives the status again) and gives the exit status.
  int Finish(Ending ending);

 private:
  void TellTheCaller(const Ending& ending);
  void GiveTheTerminalBack();
  void WriteTheResult(Ending& ending);
  void WriteTheLog(const Ending& ending);
  void Complain(const Ending& ending) const;

  SessionSignals& signals_;
  bool callersSession_;  // IsCallersSession
  Caller caller_;
  TerminalHost* host_ = nullptr;
  const SessionLog* log_ = nullptr;
  std::string resultPath_;
  DemoBoard* demo_ = nullptr;
  bool finished_ = false;
  int status_ = 0;
};

// Whether stderr is the caller's line (stdin, stdout or the door's socket): in a door session
// a message there would land under the BBS's next screen.
bool StderrIsTheCallersLine(int callerLine);

// path made absolute against the working directory, for messages a sysop reads later.
std::string FullPath(const std::string& path);

}  // namespace quibe::terminal
