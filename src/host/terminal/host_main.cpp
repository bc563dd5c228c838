#include "host/terminal/host_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "driver/module_main.h"
#include "host/caller_gone.h"
#include "host/terminal/caller_input.h"
#include "host/terminal/demo_board.h"
#include "host/terminal/host_options.h"
#include "host/terminal/result_file.h"
#include "host/terminal/session_log.h"
#include "host/terminal/session_signals.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_modes.h"
#include "host/terminal/terminal_output.h"

#ifndef QUIBE_VERSION
#define QUIBE_VERSION "2.0.0"
#endif

namespace quibe::terminal {

namespace {

constexpr int StatusModuleEnded = 0;
constexpr int StatusCallerGone = 1;
constexpr int StatusUsage = 2;
constexpr int StatusNoCatalogue = 3;

void Complain(const std::string& message) { std::fprintf(stderr, "quibe: %s\n", message.c_str()); }

const char* ReasonName(GoneReason reason) {
  switch (reason) {
    case GoneReason::Hangup:
      return "hangup";
    case GoneReason::Idle:
    case GoneReason::Time:  // the session's time is up: an idle end to the log
      return "idle";
    case GoneReason::Signal:
      return "signal";
  }
  return "hangup";
}

// The running program's path, which names the settings and help files beside it. A path too
// long for the module's names falls back to the one the program was started by, when that
// is a path and shorter.
std::string RunningProgramPath(const char* startedAs) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string running = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
  const std::string started = startedAs != nullptr ? startedAs : "quibe";
  const auto fits = [](const std::string& p) { return p.size() + 4 <= LongestModulePath; };
  if (running.empty()) return started;
  if (!fits(running) && started.find('/') != std::string::npos && fits(started)) return started;
  return running;  // a longer path is cut by the module: its settings keep their defaults
}

std::string IdleNotice(int idleSeconds) {
  const bool minutes = idleSeconds % 60 == 0;
  const int count = minutes ? idleSeconds / 60 : idleSeconds;
  const std::string unit = minutes ? "minute" : "second";
  return "No key for " + std::to_string(count) + " " + unit + (count == 1 ? "" : "s") +
         ": Quibe has ended the session.\r\n";
}

// One session with the caller: terminal modes, the module's run, the end written down.
int RunSession(const HostOptions& options, const SessionLog& log) {
  TerminalModes modes;
  modes.EnterRaw(STDIN_FILENO);  // if a terminal refuses raw mode, the run still goes on
  TerminalOutput output(STDOUT_FILENO, options.charset);
  CallerInput input(STDIN_FILENO, options.charset, std::chrono::seconds(options.idleSeconds),
                    output);
  TerminalHost host(options, output, input, log);

  std::vector<const char*> words;
  words.push_back(options.modulePath.c_str());
  for (const std::string& word : options.moduleWords) words.push_back(word.c_str());

  log.Start();
  std::string reason = "normal";
  std::string failure;
  int status = StatusModuleEnded;
  try {
    QuibeEntry(host, static_cast<int>(words.size()), words.data());
  } catch (const CallerGone& gone) {
    reason = ReasonName(gone.reason);
    status = StatusCallerGone;
  } catch (const std::exception& e) {
    reason = "error";
    failure = e.what();
    status = StatusCallerGone;
  } catch (...) {
    reason = "error";
    failure = "an unknown failure";
    status = StatusCallerGone;
  }

  // The module has cleared the screen on its way out; the notice stays on it.
  if (reason == "idle") output.Text(IdleNotice(options.idleSeconds));
  if (options.ansi) output.Raw("\x1b[0m");  // the terminal's own colours again
  output.Flush(true);
  modes.Restore();

  const UserRecord& user = host.User();
  log.End(reason, user.fileGroup, user.fileArea);
  std::string error;
  if (!options.resultPath.empty() && !WriteResultFile(options.resultPath, user, error)) {
    Complain("cannot write the result file " + error);
  }
  if (!failure.empty()) Complain("the session ended on " + failure);
  if (status == StatusModuleEnded && !host.MissingCatalogueFile().empty()) {
    Complain("cannot open " + host.MissingCatalogueFile() + ": " + host.MissingCatalogueReason());
    Complain("--system-dir names the directory of the board's FGROUPS.PB and FILECFG.PRO;");
    Complain("try 'quibe --demo' for a sample board");
    status = StatusNoCatalogue;
  }
  return status;
}

}  // namespace

int RunTerminalHost(int argc, const char* const* argv) {
  const LocaleVariables locale{std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv, locale);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::fputs(UsageText().c_str(), stdout);
      return StatusModuleEnded;
    case ParsedCommandLine::Action::Version:
      std::printf("quibe %s\n", QUIBE_VERSION);
      return StatusModuleEnded;
    case ParsedCommandLine::Action::Error:
      Complain(parsed.error);
      std::fputs("Try 'quibe --help' for more information.\n", stderr);
      return StatusUsage;
    case ParsedCommandLine::Action::Run:
      break;
  }

  HostOptions options = parsed.options;
  SessionLog log(options.logPath, options.node);
  std::string error;
  if (!log.CanWrite(error)) {
    Complain("--log: cannot write " + error);
    return StatusUsage;
  }
  if (!options.resultPath.empty() && !PrepareResultFile(options.resultPath, error)) {
    Complain("--result: cannot write " + error);
    return StatusUsage;
  }

  // Signals are caught from here on, so the demo board goes however the run ends.
  SessionSignals signals;
  DemoBoard demo;
  if (options.demo) {
    if (!demo.Create(error)) {
      Complain("cannot write the demo board: " + error);
      return StatusNoCatalogue;
    }
    options.systemDirectory = demo.Directory();
    if (options.modulePath.empty()) options.modulePath = demo.ModulePath();
  }
  if (options.modulePath.empty()) options.modulePath = RunningProgramPath(argv[0]);
  return RunSession(options, log);
}

}  // namespace quibe::terminal
