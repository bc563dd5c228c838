// Programs that the host runs for mapped menu functions, over pipes: their arguments and
// environment, their connection, and every way they can end.
#include "terminal/line/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "host/caller_gone.h"
#include "terminal/line/session_signals.h"
#include "terminal/session/mapped_function.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string Hostile = R"(; rm -rf / $(x) "a b" 'c' \ {node} `y` *)";

std::vector<std::string> SplitAtNul(const std::string& bytes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(bytes.substr(start, end - start));
  }
  return parts;
}

struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    for (int fd : ends) close(fd);
  }
  int Read() const { return ends[0]; }
  int Write() const { return ends[1]; }
  void Put(std::string_view bytes) const {
    EXPECT_EQ(write(Write(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Take() {  // everything written, once the writing end is closed
    close(ends[1]);
    ends[1] = -1;
    std::string bytes;
    char block[512];
    for (ssize_t count; (count = read(Read(), block, sizeof block)) > 0;) {
      bytes.append(block, static_cast<std::size_t>(count));
    }
    return bytes;
  }
};

class Programs : public ::testing::Test {
 protected:
  SessionSignals signals;  // first: a signal noted by an earlier test is forgotten
  TempDir dir;

  // A shell script in the test's directory; $D is that directory.
  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = dir.path + "/" + name;
    WriteBytes(path, "#!/bin/sh\nD='" + dir.path + "'\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  // Waits (a generous deadline, no fixed sleep) until the script has written a file.
  bool AppearsSoon(const std::string& name) const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!FileExists(dir.path + "/" + name)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
};

TEST_F(Programs, ArgumentsEnvironmentAndConnectionArriveAsGiven) {
  const std::string program = Script("record",
                                     "printf '%s\\0' \"$@\" > \"$D/args\"\n"
                                     "printf '%s' \"$QUIBE_DATA\" > \"$D/data\"\n"
                                     "read line; echo \"got:$line\"; exit 3");
  Pipe in;
  Pipe out;
  in.Put("hello\n");
  const ProgramOutcome outcome =
      RunProgram({program, Hostile, ""}, {"QUIBE_DATA=" + Hostile}, in.Read(), out.Write());
  EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
  EXPECT_EQ(outcome.code, 3);
  EXPECT_EQ(outcome.endingSignal, 0);
  EXPECT_EQ(SplitAtNul(ReadBytes(dir.path + "/args")), (std::vector<std::string>{Hostile, ""}));
  EXPECT_EQ(ReadBytes(dir.path + "/data"), Hostile);
  EXPECT_EQ(out.Take(), "got:hello\n");
}

// A folder given open starts the program in that folder, whatever its path names by then.
TEST_F(Programs, AnOpenFolderIsWhereTheProgramStartsWhateverItsPathNamesNow) {
  const std::string held = dir.path + "/held";
  mkdir(held.c_str(), 0700);
  const int folder = open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_NE(folder, -1);
  ASSERT_EQ(rename(held.c_str(), (dir.path + "/aside").c_str()), 0);
  mkdir(held.c_str(), 0700);  // another folder now has its name
  Pipe out;
  ProgramRun run;
  run.words = {"/bin/sh", "-c", "echo here > WROTE"};
  run.input = out.Read();
  run.output = out.Write();
  run.workingDirectory = held;  // the descriptor wins
  run.workingDirectoryFd = folder;
  const ProgramOutcome outcome = RunProgram(run);
  close(folder);
  EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
  EXPECT_EQ(ReadBytes(dir.path + "/aside/WROTE"), "here\n");
  EXPECT_FALSE(FileExists(held + "/WROTE"));
}

TEST_F(Programs, ProgramsThatCannotStartSayWhy) {
  const std::string notExecutable = dir.path + "/plain";
  WriteBytes(notExecutable, "text");
  const struct {
    std::string program;
    const char* reason;
  } cases[] = {{dir.path + "/missing", "No such file or directory"},
               {"quibe-no-such-program-anywhere", "No such file or directory"},
               {notExecutable, "Permission denied"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramOutcome outcome = RunProgram({c.program}, {}, STDIN_FILENO, STDOUT_FILENO);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::NotStarted);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

TEST_F(Programs, KilledStoppedAndIgnoringPrograms) {
  const ProgramOutcome killed =
      RunProgram({Script("killed", "kill -KILL $$")}, {}, STDIN_FILENO, STDOUT_FILENO);
  EXPECT_EQ(killed.kind, ProgramOutcome::Kind::Signalled);
  EXPECT_EQ(killed.code, SIGKILL);
  EXPECT_EQ(killed.reason, "Killed");
  // A program stopped (Ctrl-Z at the caller's terminal) is continued, not waited on forever.
  const ProgramOutcome stopped = RunProgram(
      {Script("stopped", "kill -STOP $$; touch \"$D/resumed\"")}, {}, STDIN_FILENO, STDOUT_FILENO);
  EXPECT_EQ(stopped.kind, ProgramOutcome::Kind::Exited);
  EXPECT_TRUE(FileExists(dir.path + "/resumed"));
}

// A BBS may start its doors with SIGCHLD ignored; the kernel then reaps the program itself
// and its fate would be lost, and the program would inherit the setting.
TEST_F(Programs, AnInheritedIgnoredSigchldHidesNoOutcome) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction saved = {};
  sigaction(SIGCHLD, &ignore, &saved);
  const ProgramOutcome killed =
      RunProgram({Script("killed", "kill -KILL $$")}, {}, STDIN_FILENO, STDOUT_FILENO);
  const ProgramOutcome exited =
      RunProgram({Script("exits", "exit 5")}, {}, STDIN_FILENO, STDOUT_FILENO);
  Pipe out;
  const ProgramOutcome status =
      RunProgram({"grep", "^SigIgn:", "/proc/self/status"}, {}, STDIN_FILENO, out.Write());
  struct sigaction after = {};
  sigaction(SIGCHLD, &saved, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN) << "the host's own setting is left as it was";
  EXPECT_EQ(killed.kind, ProgramOutcome::Kind::Signalled);
  EXPECT_EQ(killed.code, SIGKILL);
  EXPECT_EQ(exited.kind, ProgramOutcome::Kind::Exited);
  EXPECT_EQ(exited.code, 5);
  EXPECT_EQ(status.kind, ProgramOutcome::Kind::Exited);
  const std::string line = out.Take();
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGCHLD - 1)), 0u) << "the program's children are its to wait for";
}

TEST_F(Programs, CallerKeySignalsBelongToTheProgramWhileItRuns) {
  Pipe in;
  std::thread caller([&] {
    if (!AppearsSoon("waiting")) return;
    kill(getpid(), SIGINT);  // Ctrl-C on the caller's terminal reaches the host's group too
    in.Put("line\n");
  });
  const ProgramOutcome outcome = RunProgram(
      {Script("reader", "touch \"$D/waiting\"; read line; exit 0")}, {}, in.Read(), STDOUT_FILENO);
  caller.join();
  EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
  EXPECT_EQ(outcome.endingSignal, 0);
  EXPECT_EQ(PendingSignal(), 0);
  kill(getpid(), SIGINT);  // after the run it ends the session again
  EXPECT_EQ(PendingSignal(), SIGINT);
}

TEST_F(Programs, AnEndingSignalIsPassedOnAndTheProgramMadeToGo) {
  struct Case {
    const char* what;
    const char* setup;  // before the program says it runs
    int diedOf;
  };
  for (const Case c :
       {Case{"ends on SIGTERM", ":", SIGTERM}, Case{"ignores SIGTERM", "trap '' TERM", SIGKILL}}) {
    SCOPED_TRACE(c.what);
    SessionSignals fresh;
    std::remove((dir.path + "/pid").c_str());
    std::thread bbs([&] {
      if (AppearsSoon("pid")) kill(getpid(), SIGTERM);
    });
    const std::string program =
        Script("long", std::string(c.setup) +
                           "\necho $$ > \"$D/pid.new\"; mv \"$D/pid.new\" \"$D/pid\"\n"
                           "exec sleep 30");
    const ProgramOutcome outcome = RunProgram({program}, {}, STDIN_FILENO, STDOUT_FILENO);
    bbs.join();
    EXPECT_EQ(outcome.endingSignal, SIGTERM);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Signalled);
    EXPECT_EQ(outcome.code, c.diedOf);
    const pid_t pid = std::stoi(ReadBytes(dir.path + "/pid"));
    EXPECT_EQ(kill(pid, 0), -1) << "the program is still there";
  }
}

// No signal comes when a socket caller hangs up: the host watches the connection itself
// while the program runs, and passes the hangup on as SIGHUP.
TEST_F(Programs, ACallerWhoHangsUpIsPassedOnAsSighup) {
  enum class Line { SocketClosed, SocketFinished, OutputPipeClosed };
  const struct {
    const char* what;
    Line line;
  } cases[] = {{"the far end of the socket closes", Line::SocketClosed},
               {"the far end stops sending, as a TCP close shows", Line::SocketFinished},
               {"nothing reads the output pipe any more", Line::OutputPipeClosed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SessionSignals fresh;
    std::remove((dir.path + "/running").c_str());
    const bool onPipe = c.line == Line::OutputPipeClosed;
    int ends[2];
    ASSERT_EQ(
        onPipe ? pipe2(ends, O_CLOEXEC) : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends),
        0);
    // The program's side of the line, and the caller's far end.
    const int mine = onPipe ? ends[1] : ends[0];
    const int far = onPipe ? ends[0] : ends[1];
    std::thread caller([&] {
      if (!AppearsSoon("running")) return;
      if (c.line == Line::SocketFinished) {
        shutdown(far, SHUT_WR);
      } else {
        close(far);
      }
    });
    const ProgramOutcome outcome =
        RunProgram({Script("wait", "touch \"$D/running\"; exec sleep 10")}, {},
                   onPipe ? STDIN_FILENO : mine, mine);
    caller.join();
    EXPECT_EQ(outcome.endingSignal, SIGHUP);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Signalled);
    EXPECT_EQ(outcome.code, SIGHUP);
    close(mine);
    if (c.line == Line::SocketFinished) close(far);
  }
}

// Whether a process is there and not a zombie waiting for its parent.
bool Running(pid_t pid) {
  const std::string text = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z';
}

// What a program leaves behind in its process group (a wrapper script's children) ends with
// it, even a child that ignores SIGTERM; the host itself is not in that group.
TEST_F(Programs, WhatAProgramLeavesInItsGroupEndsWithIt) {
  for (const char* setup : {":", "trap '' TERM"}) {
    SCOPED_TRACE(setup);
    std::remove((dir.path + "/child").c_str());
    const std::string program = Script(
        "wrapper", "(" + std::string(setup) +
                       "; exec sleep 30) &\necho $! > \"$D/child.new\"\n"
                       "mv \"$D/child.new\" \"$D/child\"\necho $(ps -o pgid= $$) > \"$D/group\"");
    const ProgramOutcome outcome = RunProgram({program}, {}, STDIN_FILENO, STDOUT_FILENO);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
    const pid_t child = std::stoi(ReadBytes(dir.path + "/child"));
    EXPECT_FALSE(Running(child)) << "the program's child outlived it";
    if (Running(child)) kill(child, SIGKILL);
    EXPECT_NE(std::stoi(ReadBytes(dir.path + "/group")), getpgrp()) << "a group of its own";
  }
}

// A mapped menu function through the host's side: placeholders, environment, log and the
// caller's one-line messages.
class MappedFunction : public Programs {
 protected:
  Pipe keys;
  Pipe screen;
  TerminalOutput output{screen.Write(), Charset::Cp437};
  CallerInput input{keys.Read(), Charset::Cp437, CallerSettings{}, output};
  SessionLog log{dir.path + "/quibe.log", 7};
  FunctionProgramSession session{input, output,
                                 log,   CallerConnection{keys.Read(), screen.Write(), nullptr},
                                 7,     "/bbs/node7/DOOR32.SYS"};
};

TEST_F(MappedFunction, DataTextStaysOneArgumentAndTheRunIsLogged) {
  const std::string program =
      Script("send",
             "printf '%s\\0' \"$@\" > \"$D/args\"\n"
             "env | grep -E '^QUIBE_(DATA|FUNCTION|NODE)=' | sort > \"$D/env\"\n"
             "printf 'from the program'; exit 4");
  output.Text("before");
  RunFunctionProgram(session, 32, Hostile,
                     {program, "--node", "{node}", "--drop={dropfile}", "{data}", "f{function}"});
  EXPECT_EQ(
      SplitAtNul(ReadBytes(dir.path + "/args")),
      (std::vector<std::string>{"--node", "7", "--drop=/bbs/node7/DOOR32.SYS", Hostile, "f32"}));
  EXPECT_EQ(ReadBytes(dir.path + "/env"),
            "QUIBE_DATA=" + Hostile + "\nQUIBE_FUNCTION=32\nQUIBE_NODE=7\n");
  const std::string logged = ReadBytes(dir.path + "/quibe.log");
  EXPECT_NE(logged.find("\"event\":\"program\",\"function\":32,\"program\":\"" + program +
                        "\",\"exit\":4}\n"),
            std::string::npos)
      << logged;
  // The module's output went first, then the screen was cleared for the program; no
  // message for a program that ran to its end.
  output.Flush();
  EXPECT_EQ(screen.Take(), "before\x1b[0m\x1b[2J\x1b[Hfrom the program");
}

TEST_F(MappedFunction, FailuresAreLoggedAndShownOnOneLine) {
  const struct {
    std::vector<std::string> words;
    const char* logged;
    const char* message;
  } cases[] = {
      {{dir.path + "/missing", "{data}"},
       "\"error\":\"No such file or directory\"}",
       "Menu function 33: the program could not start."},
      {{Script("crash", "kill -USR1 $$")},
       "\"signal\":10,\"reason\":\"User defined signal 1\"}",
       "Menu function 33: the program was killed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Typed after the program, which gets whatever the caller types while it runs; only
    // Enter ends the message.
    input.Feed("x\r");
    RunFunctionProgram(session, 33, "+1 ", c.words);
    output.Flush();
    EXPECT_NE(ReadBytes(dir.path + "/quibe.log").find(c.logged), std::string::npos);
    char bytes[512];
    const ssize_t count = read(screen.Read(), bytes, sizeof bytes);
    ASSERT_GT(count, 0);
    const std::string shown(bytes, static_cast<std::size_t>(count));
    EXPECT_NE(shown.find("\x1b[24;1H"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
  }
}

TEST_F(MappedFunction, AHangupDuringTheRunEndsTheSessionAfterTheProgram) {
  std::thread line([&] {
    if (AppearsSoon("running")) kill(getpid(), SIGHUP);
  });
  try {
    RunFunctionProgram(session, 32, "", {Script("wait", "touch \"$D/running\"; exec sleep 30")});
    ADD_FAILURE() << "the session went on";
  } catch (const CallerGone& gone) {
    EXPECT_EQ(gone.reason, GoneReason::Hangup);
  }
  line.join();
  const std::string logged = ReadBytes(dir.path + "/quibe.log");
  EXPECT_NE(logged.find("\"signal\":1,"), std::string::npos) << logged;
}

}  // namespace

}  // namespace quibe::terminal
