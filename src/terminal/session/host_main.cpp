#include "terminal/session/host_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "host/caller_gone.h"
#include "terminal/files/result_file.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/charset_probe.h"
#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_modes.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/session_log.h"
#include "terminal/session/terminal_host.h"
#include "terminal/setup/demo_board.h"
#include "terminal/setup/host_options.h"
#include "terminal/setup/session_files.h"
#include "terminal/wire/color_roles.h"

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
      return "idle";
    case GoneReason::Time:
      return "time";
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

constexpr std::string_view TimeUpNotice = "Your time is up: Quibe has ended the session.\r\n";
// How long --charset auto waits for the terminal's answers.
constexpr auto ProbeWait = std::chrono::seconds(1);
// QUIBE_CLOCK_RATE runs the session's clock (time left, idle time-out) faster, for tests.
double ClockRate() {
  const char* text = std::getenv("QUIBE_CLOCK_RATE");
  if (text == nullptr) return 1.0;
  char* end = nullptr;
  const double rate = std::strtod(text, &end);
  return end != text && *end == '\0' && rate >= 1.0 && rate <= 100000.0 ? rate : 1.0;
}

// One session with the caller: the connection and its modes, the module's run, the end
// written down.
int RunSession(const HostOptions& options, const SessionLog& log, ModuleEntry module) {
  // The caller is on the inherited socket of a DOOR32.SYS, or on stdin and stdout.
  const bool onSocket = options.socketHandle != -1;
  const int inFd = onSocket ? options.socketHandle : STDIN_FILENO;
  const int outFd = onSocket ? options.socketHandle : STDOUT_FILENO;
  TerminalModes modes;
  if (!onSocket) modes.EnterRaw(STDIN_FILENO);  // if a terminal refuses, the run still goes on
  TerminalOutput output(outFd, options.charset);
  TelnetFilter telnet;
  if (options.telnet) {
    output.SpeakTelnet();
    output.Negotiation(telnet.Opening());
  }
  TelnetFilter* const filter = options.telnet ? &telnet : nullptr;
  Charset charset = options.charset;
  std::string typed;
  if (options.probeCharset) {
    // A terminal without ANSI cannot answer; BBS callers' terminals are CP437.
    charset = options.ansi ? ProbeCharset(inFd, output, filter, ProbeWait, typed) : Charset::Cp437;
    output.SetCharset(charset);
  }
  CallerSettings settings;
  settings.limits.idle = std::chrono::seconds(options.idleSeconds);
  settings.limits.minutesLeft = options.timeLeftMinutes;
  settings.clockRate = ClockRate();
  settings.ansi = options.ansi;
  settings.telnet = filter;
  CallerInput input(inFd, charset, settings, output);
  input.Feed(typed);
  const CallerConnection connection{inFd, outFd, onSocket ? nullptr : &modes};
  TerminalHost host(options, output, input, log, connection);

  std::vector<const char*> words;
  words.push_back(options.modulePath.c_str());
  for (const std::string& word : options.moduleWords) words.push_back(word.c_str());

  log.Start(options.callerName);
  std::string reason = "normal";
  std::string failure;
  int status = StatusModuleEnded;
  try {
    module(host, static_cast<int>(words.size()), words.data());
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
  if (reason == "time") output.Text(TimeUpNotice);
  if (options.ansi) output.Raw(roles::TerminalDefault);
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

int RunTerminalHost(int argc, const char* const* argv, ModuleEntry module) {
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
  std::string error;
  if (!ApplySessionFiles(options, error)) {
    Complain(error);
    return StatusUsage;
  }
  SessionLog log(options.logPath, options.node);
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
  return RunSession(options, log, module);
}

}  // namespace quibe::terminal
