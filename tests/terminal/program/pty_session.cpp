#include "tests/terminal/program/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quibe::testing {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

PtySession::PtySession(const Launch& launch) {
  struct winsize size = {};
  size.ws_row = VtermScreen::Rows;
  size.ws_col = VtermScreen::Columns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) == -1) {
    throw std::runtime_error("openpty failed");
  }
  // Programs started later must not hold this line open, or closing it would hang nobody up;
  // the child's own copy of the line is made by dup, which drops the mark.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &modesAtStart_);

  std::vector<std::string> words = {launch.program.empty() ? QUIBE_PROGRAM : launch.program};
  words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
  pid_ = fork();
  if (pid_ == -1) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    const int line = dup(slave_);
    close(slave_);
    login_tty(line);  // a session of its own with the line as controlling terminal
    if (!launch.stderrPath.empty()) {
      const int err = open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      close(err);
    }
    if (launch.fileSizeLimit >= 0) {
      const struct rlimit limit = {static_cast<rlim_t>(launch.fileSizeLimit),
                                   static_cast<rlim_t>(launch.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) == -1) {
      _exit(126);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = launch.environment;
    // A sanitizer build's settings reach the program too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name))
        environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  screen_ = std::make_unique<VtermScreen>(launch.utf8);
  if (launch.answerQueries) {
    screen_->SetAnswer([this](std::string_view answer) { answers_.append(answer); });
  }
}

PtySession::~PtySession() {
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ != -1) close(master_);
  if (slave_ != -1) close(slave_);
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno == EAGAIN || errno == EINTR) {
      Pump(std::chrono::milliseconds(10));  // the program reads once its output is taken
    } else {
      throw std::runtime_error("writing to the program failed");
    }
  }
}

void PtySession::Absorb(std::string_view bytes) {
  transcript_.append(bytes);
  screen_->Input(bytes);
  answers_.clear();  // what looked like a query in the protocol is not answered
}

void PtySession::Pump(std::chrono::milliseconds wait) {
  if (master_ == -1 || !reading_) {
    poll(nullptr, 0, static_cast<int>(wait.count()));  // nothing to read: just let time pass
    return;
  }
  struct pollfd ready = {master_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
  ReadWhatIsThere();
}

// A read, unlike poll, first waits for the kernel to move what the program wrote to this
// side of the line, so once the program has ended this reads all it wrote.
void PtySession::ReadWhatIsThere() {
  if (master_ == -1 || !reading_) return;
  char bytes[4096];
  for (;;) {
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return;
    transcript_.append(bytes, static_cast<std::size_t>(count));
    screen_->Input(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (!answers_.empty()) {
      // Sent once the emulator is done with the bytes, as a terminal answers.
      const std::string answer = std::move(answers_);
      answers_.clear();
      Send(answer);
    }
  }
}

bool PtySession::WaitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    Pump(std::chrono::milliseconds(20));
  }
}

bool PtySession::WaitForText(int row, std::string_view text, std::chrono::milliseconds deadline) {
  return WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, deadline);
}

ScreenCell PtySession::Cell(int column, int row) const { return screen_->Cell(column, row); }
std::string PtySession::Row(int row) const { return screen_->Row(row); }
std::string PtySession::Screen() const { return screen_->Screen(); }
int PtySession::CursorColumn() const { return screen_->CursorColumn(); }
int PtySession::CursorRow() const { return screen_->CursorRow(); }

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  WaitUntil(
      [&] {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          ReadWhatIsThere();  // its last bytes, which may still be on their way
        }
        return status_.has_value();
      },
      deadline);
  return status_;
}

void PtySession::HangUp() {
  close(master_);
  master_ = -1;
}

void PtySession::Signal(int number) { kill(pid_, number); }

void PtySession::SignalFromTheLine(int number) { ioctl(master_, TIOCSIG, number); }

struct termios PtySession::Modes() const {
  struct termios modes = {};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtySession::SetModes(const struct termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }

long PtySession::CpuTicks() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields 14 and 15, utime and stime, follow the name in parentheses (which may hold blanks).
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

}  // namespace quibe::testing
