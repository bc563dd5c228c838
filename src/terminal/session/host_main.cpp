#include "terminal/session/host_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "host/caller_gone.h"
#include "terminal/files/node_claim.h"
#include "terminal/files/result_file.h"
#include "terminal/line/caller_address.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/charset_probe.h"
#include "terminal/line/descriptors_kept_from_programs.h"
#include "terminal/line/session_signals.h"
#include "terminal/line/terminal_modes.h"
#include "terminal/line/terminal_output.h"
#include "terminal/session/hand_off.h"
#include "terminal/session/session_end.h"
#include "terminal/session/session_log.h"
#include "terminal/session/terminal_host.h"
#include "terminal/setup/caller_line.h"
#include "terminal/setup/demo_board.h"
#include "terminal/setup/host_options.h"
#include "terminal/setup/installed_files.h"
#include "terminal/setup/session_files.h"
#include "terminal/transfers/zmodem_transfer.h"
#include "terminal/wire/printable_text.h"

namespace quibe::terminal {

namespace {

constexpr int StatusModuleEnded = 0;
constexpr int StatusUsage = 2;

void Complain(const std::string& message) {
  std::fprintf(stderr, "quibe: %s\n", PrintableText(message).c_str());
}

RunEnd EndOf(GoneReason reason) {
  switch (reason) {
    case GoneReason::Hangup:
      return RunEnd::Hangup;
    case GoneReason::Idle:
      return RunEnd::Idle;
    case GoneReason::Time:
      return RunEnd::Time;
    case GoneReason::Signal:
      return RunEnd::Signal;
  }
  return RunEnd::Hangup;
}

// What an exception that came out of the session means for its end.
Ending EndingOf(const std::exception_ptr& thrown) {
  Ending ending;
  ending.reason = RunEnd::Failure;
  try {
    std::rethrow_exception(thrown);
  } catch (const HandedOff&) {
    ending.reason = RunEnd::HandedOff;
  } catch (const CallerGone& gone) {
    ending.reason = EndOf(gone.reason);
  } catch (const std::exception& e) {
    ending.error = e.what();
  } catch (...) {
    ending.error = "an unknown failure";
  }
  if (!ending.error.empty()) ending.messages.push_back("the session ended on " + ending.error);
  return ending;
}

Ending StartFailure(RunEnd reason, const std::string& file, const std::string& error) {
  Ending ending;
  ending.reason = reason;
  ending.file = FullPath(file);
  ending.error = error;
  ending.messages.push_back(error);
  return ending;
}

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

// The caller's connection: the inherited socket of a DOOR32.SYS, or stdin and stdout, in raw
// mode when it is a terminal, with telnet spoken on it when the options say so.
struct CallerLine {
  explicit CallerLine(const HostOptions& options)
      : onSocket(options.socketHandle != -1),
        input(onSocket ? options.socketHandle : STDIN_FILENO),
        output(onSocket ? options.socketHandle : STDOUT_FILENO),
        writer(output, options.charset) {
    if (!onSocket) modes.EnterRaw(STDIN_FILENO);  // if a terminal refuses, the run still goes on
    if (options.ansi) writer.SpeakAnsi();
    if (options.ansi && !options.plainOutput) writer.ModelTheScreen();
    if (options.telnet) {
      writer.SpeakTelnet();
      writer.Negotiation(telnet.Opening());
    }
  }
  TelnetFilter* Telnet(const HostOptions& options) { return options.telnet ? &telnet : nullptr; }

  const bool onSocket;
  const int input;
  const int output;
  TerminalModes modes;
  TerminalOutput writer;
  TelnetFilter telnet;
};

// The character set that the caller's terminal is asked for (--charset auto), or the given
// one; what the caller typed meanwhile is kept in typed.
Charset ChooseCharset(const HostOptions& options, CallerLine& line, std::string& typed) {
  if (!options.probeCharset) return options.charset;
  // A terminal without ANSI cannot answer; BBS callers' terminals are CP437.
  const Charset charset =
      options.ansi ? ProbeCharset(line.input, line.writer, line.Telnet(options), ProbeWait, typed)
                   : Charset::Cp437;
  line.writer.SetCharset(charset);
  return charset;
}

CallerSettings SettingsFor(const HostOptions& options, CallerLine& line) {
  CallerSettings settings;
  settings.limits.idle = std::chrono::seconds(options.idleSeconds);
  settings.limits.minutesLeft = options.timeLeftMinutes;
  settings.clockRate = ClockRate();
  settings.ansi = options.ansi;
  settings.telnet = line.Telnet(options);
  settings.modes = line.onSocket ? nullptr : &line.modes;
  return settings;
}

// Where the sysop named the system directory, to send him there: his configuration's line,
// or the command line.
std::string SystemDirectoryNamer(const HostOptions& options) {
  return options.systemDirectoryFrom.empty() ? std::string("--system-dir")
                                             : "SystemDir in " + options.systemDirectoryFrom;
}

// The module's run: how it ended, a catalogue file it could not open included.
Ending RunModule(ModuleEntry module, TerminalHost& host, const HostOptions& options) {
  std::vector<const char*> words;
  words.push_back(options.modulePath.c_str());
  for (const std::string& word : options.moduleWords) words.push_back(word.c_str());
  try {
    module(host, static_cast<int>(words.size()), words.data());
  } catch (...) {
    return EndingOf(std::current_exception());
  }
  if (host.MissingCatalogueFile().empty()) return {};
  Ending ending =
      StartFailure(RunEnd::NoCatalogue, host.MissingCatalogueFile(), host.MissingCatalogueReason());
  ending.messages = {"cannot open " + ending.file + ": " + ending.error,
                     SystemDirectoryNamer(options) +
                         " names the directory of the board's FGROUPS.PB and FILECFG.PRO;",
                     "try 'quibe --demo' for a sample board"};
  return ending;
}

// The session's node, held until the process ends, taken before anything of the node's is
// touched (its activity file, its upload staging); the end that refuses the session when
// it cannot be had.
std::optional<Ending> TakeNode(HostOptions& options, NodeClaim& claim) {
  std::string error;
  const std::string& board = options.systemDirectory;
  const NodeClaim::Result result = options.autoNode
                                       ? claim.TakeFirstFree(board, options.nodeCount, error)
                                       : claim.Take(board, options.node, error);
  const std::string node = std::to_string(options.node);
  Ending ending;
  switch (result) {
    case NodeClaim::Result::Taken:
      options.node = static_cast<std::int16_t>(claim.Node());
      return std::nullopt;
    case NodeClaim::Result::ReadOnlyBoard:
      return std::nullopt;  // auto's node stays the first
    case NodeClaim::Result::InUse:
      ending = StartFailure(RunEnd::NodeInUse, NodeFilePath(board),
                            "node " + node + " is in use by another session");
      ending.notice =
          "Node " + node + " is in use by another session: Quibe cannot start on it.\r\n";
      return ending;
    case NodeClaim::Result::AllBusy:
      ending = StartFailure(RunEnd::NodesBusy, NodeFilePath(board),
                            "all " + std::to_string(options.nodeCount) + " nodes are in use");
      ending.notice = "All " + std::to_string(options.nodeCount) +
                      " nodes are busy. Please call again later.\r\n";
      return ending;
    case NodeClaim::Result::NoFile:
      break;
  }
  ending = StartFailure(RunEnd::NoNodeFile, NodeFilePath(board), error);
  struct stat status = {};
  if (stat(board.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    ending.messages.push_back(SystemDirectoryNamer(options) + " names " + board +
                              ", which is no directory: name the board's own there");
  }
  return ending;
}

// One session with the caller: the connection and its modes, the node, the module's run,
// and the end.
int RunSession(HostOptions& options, SessionLog& log, SessionEnd& end, ModuleEntry module) {
  CallerLine line(options);
  // The idle time-out in real time (the session clock may run faster, for tests).
  line.writer.LimitStall(std::chrono::milliseconds(
      static_cast<long long>(options.idleSeconds * 1000.0 / ClockRate())));
  end.AttachCaller({&line.writer, &line.modes, line.input, options.ansi, options.idleSeconds});
  NodeClaim node;
  if (std::optional<Ending> refused = TakeNode(options, node)) return end.Finish(*refused);
  log.SetNode(options.node);
  try {
    // A BBS's transfer just before this run may leave its last protocol bytes on the line,
    // which would read as keys.
    if (options.settleLine) SettleLine(line.input);
    std::string typed;
    const Charset charset = ChooseCharset(options, line, typed);
    CallerInput input(line.input, charset, SettingsFor(options, line), line.writer);
    input.Feed(typed);
    const CallerConnection connection{line.input, line.output,
                                      line.onSocket ? nullptr : &line.modes, line.Telnet(options)};
    TerminalHost host(options, line.writer, input, log, connection);
    end.AttachHost(&host);
    log.Start(options.callerName, FindCallerAddress(line.input));
    return end.Finish(RunModule(module, host, options));
  } catch (...) {
    end.AttachHost(nullptr);  // gone with the unwinding; it removes what it left itself
    return end.Finish(EndingOf(std::current_exception()));
  }
}

// The result file and the demo board; a failure among them ends the run through the same
// end as a session.
int PrepareBoardAndRun(HostOptions& options, SessionLog& log, DemoBoard& demo, SessionEnd& end,
                       const char* startedAs, ModuleEntry module) {
  std::string error;
  if (!options.resultPath.empty() && !PrepareResultFile(options.resultPath, error)) {
    return end.Finish(
        StartFailure(RunEnd::BadResultPath, options.resultPath, "--result: cannot write " + error));
  }
  end.AttachResult(options.resultPath);
  if (options.demo) {
    if (!demo.Create(error)) {
      return end.Finish(StartFailure(RunEnd::NoDemoBoard, demo.Directory(),
                                     "cannot write the demo board: " + error));
    }
    options.systemDirectory = demo.Directory();
    if (options.modulePath.empty()) options.modulePath = demo.ModulePath();
  }
  if (options.modulePath.empty()) options.modulePath = RunningProgramPath(startedAs);
  return RunSession(options, log, end, module);
}

// What a run is told before a byte moves: the session files and the log, then the rest.
int PrepareAndRun(const ParsedCommandLine& parsed, SessionEnd& end, const char* startedAs,
                  ModuleEntry module) {
  HostOptions options = parsed.options;
  options.standardInput = ReadStandardInput();
  std::string error;
  std::string failedFile;
  const bool filesRead = ApplySessionFiles(options, error, &failedFile);
  end.SetCallersSession(IsCallersSession(options));
  if (!options.demo && options.modulePath.empty()) {
    options.modulePath = DefaultModulePath(RunningProgramPath(startedAs));
  }
  // A door session's log by default, beside the module: none where it cannot be written.
  std::string logError;
  if (ApplyDefaultLog(options) && !SessionLog(options.logPath, options.node).CanWrite(logError)) {
    options.logPath.clear();
  }
  // A node of auto is known once it is taken; 0 until then.
  SessionLog log(options.logPath, options.autoNode ? 0 : options.node);
  log.UseLocalTime(options.logLocalTime);
  if (!log.CanWrite(logError)) {
    Ending ending =
        StartFailure(RunEnd::BadLog, options.logPath, "--log: cannot write " + logError);
    if (!filesRead) ending.messages.insert(ending.messages.begin(), error);
    return end.Finish(std::move(ending));
  }
  log.SayLossesOnStderr(!IsCallersSession(options) ||
                        !StderrIsTheCallersLine(options.socketHandle));
  end.AttachLog(&log);
  if (!filesRead) {
    const bool config = !options.configPath.empty() && failedFile == options.configPath;
    // No file at fault: the command line hands off without a result file.
    const RunEnd reason = failedFile.empty() ? RunEnd::BadResultPath
                          : config           ? RunEnd::BadConfig
                                             : RunEnd::BadDropFile;
    return end.Finish(StartFailure(reason, failedFile, error));
  }
  DemoBoard demo;  // removed by the end, on every way out
  end.AttachDemo(&demo);
  try {
    return PrepareBoardAndRun(options, log, demo, end, startedAs, module);
  } catch (...) {
    return end.Finish(EndingOf(std::current_exception()));
  }
}

// A usage error: said on stderr, unless this is a caller's session whose stderr is his line;
// a caller's session logs it too when the words before the fault named the log.
int RefuseUsage(const ParsedCommandLine& parsed) {
  HostOptions options = parsed.options;
  options.standardInput = ReadStandardInput();
  const bool callers = IsCallersSession(options);
  if (!callers || !StderrIsTheCallersLine(-1)) {
    Complain(parsed.error);
    std::fputs("Try 'quibe --help' for more information.\n", stderr);
  }
  if (callers && !options.logPath.empty()) {
    EndDetails details;
    details.error = parsed.error;
    SessionLog log(options.logPath, options.autoNode ? 0 : options.node);
    log.UseLocalTime(options.logLocalTime);
    log.End("usage", details);
  }
  return StatusUsage;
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
      return RefuseUsage(parsed);
    case ParsedCommandLine::Action::Run:
      break;
  }
  // The DOOR32.SYS socket and whatever else the BBS left open reach no program of the run's.
  KeepDescriptorsFromPrograms();
  // Signals are caught from here on, and every way out of the run goes through its end.
  SessionSignals signals;
  HostOptions asStarted = parsed.options;
  asStarted.standardInput = ReadStandardInput();
  SessionEnd end(signals, IsCallersSession(asStarted));
  try {
    return PrepareAndRun(parsed, end, argv[0], module);
  } catch (...) {
    // Before the log was open (the session files could not be read into memory, say).
    end.AttachLog(nullptr);
    end.AttachDemo(nullptr);
    return end.Finish(EndingOf(std::current_exception()));
  }
}

}  // namespace quibe::terminal
