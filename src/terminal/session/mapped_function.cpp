#include "terminal/session/mapped_function.h"

#include <csignal>

#include "host/caller_gone.h"
#include "terminal/line/program_line.h"
#include "terminal/line/session_signals.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"
#include "terminal/wire/command_words.h"

namespace quibe::terminal {

namespace {

// Raw mode back however the run ends.
class ModesLent {
 public:
  explicit ModesLent(TerminalModes* modes) : modes_(modes) {
    if (modes_ != nullptr) modes_->Lend();
  }
  ~ModesLent() {
    if (modes_ != nullptr) modes_->TakeBack();
  }
  ModesLent(const ModesLent&) = delete;
  ModesLent& operator=(const ModesLent&) = delete;

 private:
  TerminalModes* modes_;
};

// The terminal's own colours, a blank screen, the cursor at home.
const std::string ClearedScreen = std::string(roles::TerminalDefault) + "\x1b[2J\x1b[H";

}  // namespace

std::string ProgramFailureMessage(std::int16_t function, const ProgramOutcome& outcome) {
  const std::string head =
      roles::Error + std::string("Menu function ") + std::to_string(function) + ": ";
  switch (outcome.kind) {
    case ProgramOutcome::Kind::Exited:
      return "";
    case ProgramOutcome::Kind::Signalled:
      return head + "the program was killed.";
    case ProgramOutcome::Kind::NotStarted:
      return head + "the program could not start.";
  }
  return "";
}

void RunFunctionProgram(FunctionProgramSession& session, std::int16_t function,
                        std::string_view data, const std::vector<std::string>& words) {
  const CommandValues values{std::string(data), std::to_string(session.node), session.dropFile,
                             std::to_string(function)};
  const std::vector<std::string> expanded = ExpandCommand(words, values);
  const std::vector<std::string> environment = {"QUIBE_FUNCTION=" + values.function,
                                                "QUIBE_DATA=" + values.data,
                                                "QUIBE_NODE=" + values.node};
  // The program's first line goes at the top of a blank screen, not over the list; and
  // everything the module wrote reaches the caller before the program's first byte.
  if (session.ansi) session.output.Raw(ClearedScreen);
  if (!session.output.Flush()) throw CallerGone{GoneReason::Hangup};
  ProgramOutcome outcome;
  {
    // The signal keys are on while the terminal is lent: Ctrl-C or Ctrl-\ pressed just as the
    // program ends must not reach the host.
    const KeyboardSignalsHeld keys;
    const ModesLent lent(session.connection.modes);
    ProgramRun run;
    run.words = expanded;
    run.extraEnvironment = environment;
    const CallerConnection& line = session.connection;
    outcome = RunProgramOnLine(
        run, LineForPrograms{line.input, line.output, line.telnet, session.output.StallLimit()});
  }
  session.output.ScreenChangedElsewhere();
  session.input.NoteActivity();
  session.log.Program(function, expanded.empty() ? "" : expanded.front(), outcome);
  if (outcome.endingSignal != 0) {
    throw CallerGone{outcome.endingSignal == SIGHUP ? GoneReason::Hangup : GoneReason::Signal};
  }
  if (const std::string message = ProgramFailureMessage(function, outcome); !message.empty()) {
    ShowLineMessage(session.input, session.output, message);
  }
}

}  // namespace quibe::terminal
