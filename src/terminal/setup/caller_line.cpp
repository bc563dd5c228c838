/*
 * Judges from stdin and the options who sits at the line. The two tests are not opposites: a plain
 * terminal with a log path passes both, a pipe without options neither.
 */
#include "terminal/setup/caller_line.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quibe::terminal {

StandardInput ReadStandardInput() {
  StandardInput input;
  input.terminal = isatty(STDIN_FILENO) == 1;
  struct stat status = {};
  input.socket = fstat(STDIN_FILENO, &status) == 0 && S_ISSOCK(status.st_mode);
  return input;
}

bool IsLocalConsole(const HostOptions& options) {
  const StandardInput& input = options.standardInput;
  // A node chosen automatically does not count as given here, though IsCallersSession counts any
  // node option that was set.
  const bool nodeGiven =
      options.SetBy(HostOption::Node) != OptionLayer::Default && !options.autoNode;
  return input.terminal && !input.socket && options.dropFilePath.empty() &&
         options.socketHandle == -1 && !options.telnet && (options.local || !nodeGiven);
}

bool IsCallersSession(const HostOptions& options) {
  if (options.local) return false;
  return !options.dropFilePath.empty() || options.socketHandle != -1 ||
         options.standardInput.socket || options.SetBy(HostOption::Node) != OptionLayer::Default ||
         !options.logPath.empty();
}

}  // namespace quibe::terminal
