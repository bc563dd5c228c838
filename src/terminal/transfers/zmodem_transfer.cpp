#include "terminal/transfers/zmodem_transfer.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <string>

#include "terminal/transfers/private_file_name.h"
#include "terminal/transfers/receiver_skip_watch.h"

namespace quibe::terminal {

namespace {

// The most of a report that is read: its last lines say how a run ended.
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

// The index of the file a path of SendFiles names: the folder before its name.
std::optional<std::size_t> IndexOfPath(std::string_view path, std::size_t count) {
  constexpr std::string_view Private = "/proc/self/fd/";
  if (path.rfind(Private, 0) != 0) return std::nullopt;
  const std::size_t folderEnd = path.find('/', Private.size());
  if (folderEnd == std::string_view::npos) return std::nullopt;
  const std::size_t indexEnd = path.find('/', folderEnd + 1);
  if (indexEnd == std::string_view::npos || indexEnd == folderEnd + 1) return std::nullopt;
  std::size_t index = 0;
  for (const char c : path.substr(folderEnd + 1, indexEnd - folderEnd - 1)) {
    if (c < '0' || c > '9' || index > count) return std::nullopt;
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  return index < count ? std::optional<std::size_t>(index) : std::nullopt;
}

}  // namespace

std::vector<SendFate> ReadSenderReport(std::string_view said, std::size_t count, bool completed,
                                       bool receiverSkipped) {
  std::vector<SendFate> fates(count, SendFate::NotSent);
  constexpr std::size_t None = static_cast<std::size_t>(-1);
  std::size_t next = 0;    // the file sz comes to next
  std::size_t now = None;  // the file it began last, not yet known sent or skipped
  const auto settle = [&](SendFate fate) {
    if (now != None) fates[now] = fate;
    now = None;
  };
  std::size_t at = 0;
  while (at < said.size()) {
    std::size_t end = said.find('\n', at);
    if (end == std::string_view::npos) end = said.size();
    std::string_view line = said.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == '\r' || line.front() == ' ')) line.remove_prefix(1);
    if (line.rfind("sz: ", 0) == 0) line.remove_prefix(4);
    if (line.rfind("Sending: ", 0) == 0) {
      settle(SendFate::Sent);  // on to the next: the one before went whole
      if (next < count) now = next++;
      continue;
    }
    for (const std::string_view mark : {"skipped: ", "cannot open ", "is not a file: "}) {
      if (line.rfind(mark, 0) != 0) continue;
      const std::optional<std::size_t> index = IndexOfPath(line.substr(mark.size()), count);
      if (!index) break;
      if (mark == "skipped: ") {
        // Without a ZSKIP of the receiver's, sz took its ZRINIT for one: the file went whole.
        if (now == *index && receiverSkipped) settle(SendFate::Skipped);
      } else {
        settle(SendFate::Sent);
        fates[*index] = SendFate::Failed;
        next = *index + 1;
      }
      break;
    }
  }
  settle(completed ? SendFate::Sent : SendFate::Failed);
  return fates;
}

BatchSent SendFiles(const std::vector<FileToSend>& files, const LineForPrograms& line,
                    bool escapeControls) {
  BatchSent result;
  result.fates.assign(files.size(), SendFate::NotSent);
  PrivateFileName named;
  std::string error;
  for (const FileToSend& file : files) {
    if (!named.Add(file.file, file.name, error)) {
      result.outcome.kind = ProgramOutcome::Kind::NotStarted;
      result.outcome.reason = error;
      return result;
    }
  }
  // sz sends the last part of each path as the file's name, with the size and date it finds
  // there; --verbose names each file as it begins it and each one skipped.
  ProgramRun run;
  run.words = {SendProgram, "--verbose", "--binary"};
  if (escapeControls) run.words.emplace_back("--escape");
  run.words.emplace_back("--");
  for (std::size_t index = 0; index < files.size(); ++index) run.words.push_back(named.Path(index));
  run.keptDescriptors = named.Descriptors();
  const int report = memfd_create("sz-report", MFD_CLOEXEC);
  run.errorOutput = report;
  ReceiverSkipWatch receiver;
  run.watchCaller = [&receiver](std::string_view bytes) { receiver.Feed(bytes); };
  result.outcome = RunProtocolProgram(run, line, OnTerminal::Direct);
  const bool completed = result.outcome.kind == ProgramOutcome::Kind::Exited &&
                         result.outcome.endingSignal == 0 &&
                         (result.outcome.code == 0 || result.outcome.code == 1);
  if (report != -1) {
    result.fates =
        ReadSenderReport(ReadReport(report), files.size(), completed, receiver.SawSkip());
    close(report);
  } else if (completed && result.outcome.code == 0) {
    result.fates.assign(files.size(), SendFate::Sent);  // no report, but every file went
  }
  return result;
}

bool SendFile(int file, const std::string& name, const LineForPrograms& line,
              ProgramOutcome& outcome, bool escapeControls) {
  BatchSent sent = SendFiles({FileToSend{file, name}}, line, escapeControls);
  outcome = sent.outcome;
  return sent.fates.front() == SendFate::Sent;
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
