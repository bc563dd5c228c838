/*
 * Runs a check program on one staged file and turns the way it ended into a verdict. The file is
 * opened once, and the program gets that descriptor under a private path rather than the staging
 * folder's name for it. What it prints gathers in a memory file, which is read after the run and
 * cut down to one printable line.
 */
#include "terminal/transfers/upload_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

#include "terminal/transfers/private_file_name.h"
#include "terminal/wire/command_words.h"

namespace quibe::terminal {

namespace {

// Owns one descriptor and may hold the -1 of a failed open, which is tested through fd() and not
// closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ != -1) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string ReadStart(int fd) {
  std::string bytes(LongestCheckLine * 2, '\0');
  // Read from offset 0 whatever the file's own offset, which the program's writing moves on. Twice
  // the longest line leaves room for bytes FirstLine drops.
  const ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

}  // namespace

std::string FirstLine(std::string_view output) {
  std::string line;
  for (const char c : output.substr(0, output.find('\n'))) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      line += ' ';
    } else if (byte >= 0x20 && byte != 0x7F) {
      line += c;
    }
  }
  const std::size_t first = line.find_first_not_of(' ');
  // Later lines are not looked at: "\nbad" gives an empty result.
  if (first == std::string::npos) return "";
  line = line.substr(first, line.find_last_not_of(' ') + 1 - first);
  line.resize(std::min(line.size(), LongestCheckLine));
  return line;
}

CheckVerdict RunUploadCheck(const std::vector<std::string>& words, int staging,
                            const std::string& stagedName, const CheckValues& values,
                            std::function<bool()> keepGoing) {
  CheckVerdict verdict;
  // O_NONBLOCK keeps a FIFO of this name from holding up the open until a writer comes; O_NOFOLLOW
  // fails on a link.
  const Descriptor file(
      openat(staging, stagedName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const Descriptor nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const Descriptor output(memfd_create("upload-check", MFD_CLOEXEC));
  PrivateFileName named;
  std::string error;
  if (file.fd() == -1 || nothing.fd() == -1 || output.fd() == -1) {
    verdict.outcome.kind = ProgramOutcome::Kind::NotStarted;
    verdict.outcome.reason = "the staged file or the check's output cannot be opened";
    return verdict;
  }
  if (!named.Make(file.fd(), stagedName, error)) {
    verdict.outcome.kind = ProgramOutcome::Kind::NotStarted;
    verdict.outcome.reason = error;
    return verdict;
  }
  const std::pair<std::string_view, std::string> table[] = {
      {"{file}", named.Path()},
      {"{name}", values.name},
      {"{area}", std::to_string(values.area)},
      {"{caller}", values.caller},
  };
  ProgramRun run;
  for (const std::string& word : words) run.words.push_back(ReplacePlaceholders(word, table));
  run.input = nothing.fd();
  run.output = output.fd();
  run.errorOutput = output.fd();
  run.keptDescriptors = named.Descriptors();
  run.keepGoing = [&] {
    // Once stopped it stays stopped, and keepGoing is not asked again; an empty keepGoing sets no
    // limit.
    if (keepGoing && !keepGoing()) verdict.stopped = true;
    return !verdict.stopped;
  };
  verdict.outcome = RunProgram(run);
  verdict.said = FirstLine(ReadStart(output.fd()));
  // The exit code alone is not enough: a program that catches SIGTERM may still exit 0 after being
  // stopped.
  verdict.passed = !verdict.stopped && verdict.outcome.kind == ProgramOutcome::Kind::Exited &&
                   verdict.outcome.code == 0;
  return verdict;
}

}  // namespace quibe::terminal
