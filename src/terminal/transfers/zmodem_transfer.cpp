#include "terminal/transfers/zmodem_transfer.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>
#include <string>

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

namespace {

// The most of rz's report that is read: its last lines say how it ended.
constexpr std::size_t LongestReport = 65536;

std::string ReadReport(int fd) {
  const off_t end = lseek(fd, 0, SEEK_END);
  if (end <= 0) return "";
  const off_t from = end > static_cast<off_t>(LongestReport) ? end - LongestReport : 0;
  std::string said(static_cast<std::size_t>(end - from), '\0');
  const ssize_t got = pread(fd, said.data(), said.size(), from);
  said.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return said;
}

}  // namespace

ReceiverReport ReadReceiverReport(std::string_view said) {
  constexpr std::string_view Receiving = "Receiving: ";
  ReceiverReport report;
  const std::size_t at = said.rfind(Receiving);
  if (at == std::string_view::npos) return report;
  const std::string_view rest = said.substr(at + Receiving.size());
  // rz ends the line with LF; a name may hold a CR, which is kept (it is the name's).
  report.lastName = std::string(rest.substr(0, rest.find('\n')));
  report.nameRefused = rest.find("Security Violation") != std::string_view::npos;
  return report;
}

ReceiveResult ReceiveFiles(const StagingFolder& staging, const UploadLimits& limits,
                           const LineForPrograms& line) {
  ReceiveResult result;
  ProgramRun run;
  // --protect never replaces a file; names keep their case as the caller's program sent
  // them; --verbose names each file on standard error, which the host reads, so that the
  // file that ended a batch is known.
  run.words = {ReceiveProgram, "--verbose", "--binary", "--protect", "--keep-uppercase"};
  run.workingDirectoryFd = staging.Descriptor();
  const int report = memfd_create("rz-report", MFD_CLOEXEC);
  run.errorOutput = report;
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
  if (report != -1) {
    result.report = ReadReceiverReport(ReadReport(report));
    close(report);
  }
  return result;
}

}  // namespace quibe::terminal
