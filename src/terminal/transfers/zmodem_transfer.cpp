#include "terminal/transfers/zmodem_transfer.h"

#include <poll.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

#include "terminal/transfers/private_file_name.h"

namespace quibe::terminal {

bool SendFile(int file, const std::string& name, const LineForPrograms& line,
              ProgramOutcome& outcome, bool escapeControls) {
  outcome = ProgramOutcome{};
  PrivateFileName named;
  std::string error;
  if (!named.Make(file, name, error)) {
    outcome.kind = ProgramOutcome::Kind::NotStarted;
    outcome.reason = error;
    return false;
  }
  // sz sends the last part of the path it is given as the file's name, with the size and
  // date it finds there.
  ProgramRun run;
  run.words = {SendProgram, "--quiet", "--binary"};
  if (escapeControls) run.words.emplace_back("--escape");
  run.words.insert(run.words.end(), {"--", named.Path()});
  run.keptDescriptors = named.Descriptors();
  outcome = RunProtocolProgram(run, line);
  return outcome.kind == ProgramOutcome::Kind::Exited && outcome.code == 0 &&
         outcome.endingSignal == 0;
}

void SettleLine(int input, std::chrono::milliseconds quiet, std::chrono::milliseconds most) {
  const auto end = std::chrono::steady_clock::now() + most;
  char dropped[4096];
  while (std::chrono::steady_clock::now() < end) {
    struct pollfd line = {input, POLLIN, 0};
    if (poll(&line, 1, static_cast<int>(quiet.count())) <= 0) return;  // quiet, or a signal
    if ((line.revents & POLLIN) == 0 || read(input, dropped, sizeof dropped) <= 0) return;
  }
}

std::uint64_t FreeBytes(int folder) {
  struct statvfs disk = {};
  if (fstatvfs(folder, &disk) != 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

ReceiveResult ReceiveFiles(const StagingFolder& staging, const UploadLimits& limits,
                           const LineForPrograms& line) {
  ReceiveResult result;
  ProgramRun run;
  // --restricted refuses names with paths; --protect never replaces a file; names keep
  // their case as the caller's program sent them.
  run.words = {ReceiveProgram, "--quiet",   "--binary",
               "--restricted", "--protect", "--keep-uppercase"};
  run.workingDirectoryFd = staging.Descriptor();
  const auto withinLimits = [&] {
    const StagedSize size = staging.Measure();
    if (limits.largestFile != 0 && size.largest > limits.largestFile) {
      result.stop = ReceiveResult::Stop::TooLarge;
    } else if (FreeBytes(staging.Descriptor()) < limits.leastFreeSpace) {
      result.stop = ReceiveResult::Stop::DiskFull;
    }
    return result.stop == ReceiveResult::Stop::None;
  };
  run.keepGoing = withinLimits;
  result.outcome = RunProtocolProgram(run, line);
  // A fast line can bring a whole file between two looks: what came is measured once more.
  if (result.stop == ReceiveResult::Stop::None) withinLimits();
  return result;
}

}  // namespace quibe::terminal
