#include "terminal/session/mapped_function.h"

#include <csignal>

#include "host/caller_gone.h"
#include "terminal/line/program_runner.h"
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
  // Everything the module wrote reaches the caller before the program's first byte.
  if (!session.output.Flush()) throw CallerGone{GoneReason::Hangup};
  ProgramOutcome outcome;
  {
    // The signal keys are on while the terminal is lent: Ctrl-C or Ctrl-\ pressed just as the
    // program ends must not reach the host.
    const KeyboardSignalsHeld keys;
    const ModesLent lent(session.connection.modes);
    outcome =
        RunProgram(expanded, environment, session.connection.input, session.connection.output);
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
