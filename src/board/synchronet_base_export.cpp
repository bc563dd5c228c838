/*
 * Runs jsexec as a child process with a built-in script and hands back its complete output, or the
 * reason there is none. ExportSynchronetBase makes two pipes, Start spawns the child on their
 * write ends, and Collect drains both until they end, a limit is passed or polling fails. The
 * child's exit is then awaited under the same deadline, so one time limit covers printing and
 * ending. A run that is stopped has its process group killed before it is reaped. The caller's
 * output is set only on success.
 */
#include "board/synchronet_base_export.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/children_reported.h"

extern char** environ;

namespace quibe::board {

namespace {

// escape() writes every byte outside "!" to "~" as %XX, so no value holds a blank, a line
// end or a control byte. get_list reads a directory at once: a large one needs more than
// jsexec's default heap, which -m raises.
constexpr const char* Script = R"js(
var dirs = 0, files = 0;
writeln("quibe-file-base 1");
for (var code in file_area.dir) {
  var dir = file_area.dir[code];
  var head = "dir code=" + escape(code);
  ++dirs;
  if (!file_exists(dir.data_dir + code + ".shd")) {
    writeln(head + " base=none");
    continue;
  }
  var list = null, why = "";
  var base = new FileBase(code);
  try {
    if (base.open()) list = base.get_list("", FileBase.DETAIL.EXTENDED);
    else why = String(base.last_error);
  } catch (e) {
    why = String(e);
  }
  base.close();
  if (list === null) {
    writeln(head + " base=unread why=" + escape(why));
    continue;
  }
  writeln(head + " base=read files=" + list.length);
  for (var i = 0; i < list.length; ++i) {
    var f = list[i];
    writeln("file name=" + escape(String(f.name)) + " from=" + escape(String(f.from || "")) +
            " added=" + (f.added || f.time || 0) + " desc=" + escape(String(f.desc || "")) +
            " ext=" + escape(String(f.extdesc || "")));
  }
  files += list.length;
}
writeln("end dirs=" + dirs + " files=" + files);
)js";

constexpr std::size_t MostErrorBytes = 4096;  // of its standard error, for the message

// Owns both ends of a pipe and closes them on leaving scope, so an early return leaks neither; -1
// marks an end that is not open.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 makes
    // in Start do not carry the flag and get through.
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseWrite();
    if (read != -1) close(read);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseWrite() {
    if (write != -1) close(write);
    // The destructor calls this again after an early close, and -1 keeps it from closing a
    // descriptor number twice.
    write = -1;
  }
};

std::string FirstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return "";
  // With no line end after start, npos - start is a huge count, which substr cuts to the rest of
  // the text: "\nbad" gives "bad".
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

pid_t Start(const std::string& jsexec, const std::string& ctrl, const Pipe& out, const Pipe& err) {
  std::vector<std::string> words = {jsexec, "-c" + ctrl, "-n", "-m536870912", "-r", Script};
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change or go away before posix_spawn
  // returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, err.write, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);  // its own group, to be stopped whole
  // Without this flag the group set above is ignored, and the kill of -pid later would not reach
  // the child.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  // posix_spawn returns an error number rather than -1 and leaves pid unspecified on failure,
  // hence the reset.
  if (posix_spawn(&pid, jsexec.c_str(), &files, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int Reap(pid_t pid) {
  // This wait has no time limit, so it is for a child that has already been killed.
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  return status;
}

std::string TooLong(const ExportLimits& limits) {
  return "did not finish within " + std::to_string(limits.wait.count() / 1000) + " s";
}

// Whether it has ended (status then set).
bool Ended(pid_t pid, int& status) {
  pid_t done = -1;
  while ((done = waitpid(pid, &status, WNOHANG)) == -1 && errno == EINTR) {
  }
  // waitpid gives 0 while the child still runs; an error other than EINTR counts as ended, so the
  // caller's loop cannot wait forever.
  return done == pid || done == -1;
}

// Reads what it prints on its standard output (into printed) and error (the first bytes,
// into said) until both end; what stopped the reading, or "" when they ended.
std::string Collect(int output, int errors, std::chrono::steady_clock::time_point deadline,
                    const ExportLimits& limits, std::string& printed, std::string& said) {
  // Both streams are polled together, since a child blocked on a full error pipe would never
  // finish its output. poll skips negative descriptors, so -1 marks a stream that has ended.
  std::array<pollfd, 2> ends = {{{output, POLLIN, 0}, {errors, POLLIN, 0}}};
  while (ends[0].fd != -1 || ends[1].fd != -1) {
    // Worked out anew each round, so that interruptions and slow output do not stretch the limit;
    // less than 1 ms left counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return TooLong(limits);
    const int ready = poll(ends.data(), ends.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return std::string("cannot be read: ") + std::strerror(errno);
    for (std::size_t i = 0; i < ends.size() && ready > 0; ++i) {
      if (ends[i].fd == -1 || ends[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ends[i].fd = -1;
        continue;
      }
      std::string& into = i == 0 ? printed : said;
      // With mostBytes 100 and 90 held, room is 10: a read of 20 appends 10 and stops the run,
      // while a read of exactly 10 is accepted. Error text past its own limit is still read but
      // dropped, so the child can go on writing.
      const std::size_t room = (i == 0 ? limits.mostBytes : MostErrorBytes) - into.size();
      into.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      if (i == 0 && static_cast<std::size_t>(got) > room) {
        return "printed more than " + std::to_string(limits.mostBytes) + " bytes";
      }
    }
  }
  return "";
}

}  // namespace

const char* SynchronetExportScript() { return Script; }

bool ExportSynchronetBase(const std::string& jsexec, const std::string& ctrl,
                          const ExportLimits& limits, std::string& output, std::string& error) {
  if (access(jsexec.c_str(), X_OK) != 0) {
    error = "there is no jsexec to run at " + jsexec;
    return false;
  }
  const common::ChildrenReported reported;
  Pipe out;
  Pipe err;
  if (out.read == -1 || err.read == -1) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = Start(jsexec, ctrl, out, err);
  if (pid == -1) {
    error = jsexec + ": cannot be started";
    return false;
  }
  // While the parent holds a write end, the reads never see the end of the stream, and Collect
  // would run until the deadline.
  out.CloseWrite();
  err.CloseWrite();
  const auto deadline = std::chrono::steady_clock::now() + limits.wait;
  std::string printed;
  std::string said;
  std::string stopped = Collect(out.read, err.read, deadline, limits, printed, said);
  int status = 0;
  // Its output ended, but it may not have: the wait for it keeps the same limit.
  while (stopped.empty() && !Ended(pid, status)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      stopped = TooLong(limits);
    } else {
      // Polling no descriptors is a 10 ms sleep between checks.
      poll(nullptr, 0, 10);
    }
  }
  if (!stopped.empty()) {
    // The child has not been reaped on any path to here, so its number cannot belong to another
    // process yet. The negative number signals the whole group, including children of jsexec that
    // stayed in it.
    kill(-pid, SIGKILL);
    Reap(pid);
    error = jsexec + ": " + stopped + ": stopped";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string line = FirstLine(said);
    error = jsexec +
            (WIFEXITED(status) ? ": ended with status " + std::to_string(WEXITSTATUS(status))
                               : ": ended by signal " + std::to_string(WTERMSIG(status))) +
            (line.empty() ? "" : ": " + line);
    return false;
  }
  output = std::move(printed);
  return true;
}

}  // namespace quibe::board
