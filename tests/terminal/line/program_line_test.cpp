// A program on a caller's line that is a socket or a pipe: it gets a pseudo-terminal that the
// host relays, so it reads Enter and sees its echo, and every byte value passes both ways,
// through telnet when the connection speaks it.
#include "terminal/line/program_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "terminal/line/session_signals.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The caller's line, as the host and as the caller hold it.
struct Line {
  int hostIn = -1, hostOut = -1, callerIn = -1, callerOut = -1;
  explicit Line(bool socket) {
    if (socket) {
      int ends[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      hostIn = hostOut = ends[0];
      callerIn = callerOut = ends[1];
    } else {
      int keys[2], screen[2];
      EXPECT_EQ(pipe(keys), 0);
      EXPECT_EQ(pipe(screen), 0);
      hostIn = keys[0], callerOut = keys[1], callerIn = screen[0], hostOut = screen[1];
    }
  }
  ~Line() {
    close(hostIn);
    close(callerIn);
    if (hostOut != hostIn) close(hostOut);
    if (callerOut != callerIn) close(callerOut);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  void Send(std::string_view bytes) const {
    EXPECT_EQ(write(callerOut, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads what the host sends until `until` says the caller has seen enough (a generous
  // deadline against a hang, no fixed sleep).
  template <typename Until>
  std::string ReadUntil(std::string& seen, Until until) const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!until(seen) && std::chrono::steady_clock::now() < end) {
      struct pollfd ready = {callerIn, POLLIN, 0};
      if (poll(&ready, 1, 50) != 1) continue;
      char block[4096];
      const ssize_t count = read(callerIn, block, sizeof block);
      if (count <= 0) break;
      seen.append(block, static_cast<std::size_t>(count));
    }
    return seen;
  }
};

// The caller's telnet: IAC IAC is one 0xFF, the host's negotiation left out.
std::string TelnetData(std::string_view bytes) {
  std::string data;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<std::uint8_t>(bytes[i]) != 0xFF) {
      data += bytes[i];
    } else if (i + 1 < bytes.size() && static_cast<std::uint8_t>(bytes[i + 1]) == 0xFF) {
      data += bytes[++i];
    } else {
      i += 2;  // IAC verb option
    }
  }
  return data;
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  AppendTelnetEscaped(bytes, out);
  return out;
}

struct Kind {
  const char* name;
  bool socket;
  bool telnet;
};
constexpr Kind Kinds[] = {
    {"plain socket", true, false},
    {"telnet socket", true, true},
    {"pipes", false, false},
    {"telnet over pipes", false, true},
};

class ProgramLine : public ::testing::Test {
 protected:
  SessionSignals signals;
  TempDir dir;

  std::string Script(const std::string& name, const std::string& body) const {
    const std::string path = dir.path + "/" + name;
    WriteBytes(path, "#!/bin/sh\nD='" + dir.path + "'\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }

  // Runs the program on the host's side of the line while the test is the caller.
  template <typename Caller>
  ProgramOutcome Run(const Line& line, TelnetFilter* telnet, const std::string& program,
                     Caller caller) {
    ProgramOutcome outcome;
    std::thread host([&] {
      ProgramRun run;
      run.words = {program};
      outcome = RunProgramOnLine(run, LineForPrograms{line.hostIn, line.hostOut, telnet});
    });
    caller();
    host.join();
    return outcome;
  }
};

TEST_F(ProgramLine, ALineReadingProgramGetsEnterAndItsEcho) {
  const std::string program =
      Script("ask", "printf 'Name? '; read name; printf 'Hi %s.\\n' \"$name\"");
  for (const Kind& kind : Kinds) {
    SCOPED_TRACE(kind.name);
    const Line line(kind.socket);
    TelnetFilter filter;
    std::string seen;
    const ProgramOutcome outcome = Run(line, kind.telnet ? &filter : nullptr, program, [&] {
      line.ReadUntil(seen, [](const std::string& s) { return s.find("Name? ") != s.npos; });
      line.Send("Ann\r");  // Enter, as a terminal sends it
      // The whole last line: its end may come in a later read than its text.
      line.ReadUntil(seen, [](const std::string& s) { return s.find("Hi Ann.\r\n") != s.npos; });
    });
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(seen, "Name? Ann\r\nHi Ann.\r\n");  // echoed, and new lines as CR LF
  }
}

TEST_F(ProgramLine, EveryByteValuePassesBothWays) {
  std::string all;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  }
  all += std::string("\r\0\r\n\xff\xff", 6);  // pairs a telnet line would make one of
  WriteBytes(dir.path + "/all", all);
  const std::string program =
      Script("binary", "stty raw -echo; echo ready; head -c " + std::to_string(all.size()) +
                           " > \"$D/got\"; cat \"$D/all\"");
  for (const Kind& kind : Kinds) {
    SCOPED_TRACE(kind.name);
    const Line line(kind.socket);
    TelnetFilter filter;
    std::string seen;
    Run(line, kind.telnet ? &filter : nullptr, program, [&] {
      if (kind.telnet) line.Send(std::string("\xff\xfb\x00", 3));  // the caller's WILL BINARY
      line.ReadUntil(seen, [](const std::string& s) { return s.find("ready\n") != s.npos; });
      seen.clear();
      line.Send(kind.telnet ? Escaped(all) : all);
      line.ReadUntil(seen, [&](const std::string& s) {
        return (kind.telnet ? TelnetData(s) : s).size() >= all.size();
      });
    });
    EXPECT_EQ(ReadBytes(dir.path + "/got"), all);
    EXPECT_EQ(kind.telnet ? TelnetData(seen) : seen, all);
    if (kind.telnet) {
      EXPECT_NE(seen.find("\xff\xff\xff\xff"), std::string::npos) << "doubled";
    }
  }
}

TEST_F(ProgramLine, ACallerWhoHangsUpEndsTheProgramAsSighupWould) {
  const std::string program = Script("wait", "echo waiting; exec sleep 30");
  for (const Kind& kind : Kinds) {
    if (!kind.socket || kind.telnet) continue;  // one closed socket shows it
    const Line line(kind.socket);
    std::string seen;
    const ProgramOutcome outcome = Run(line, nullptr, program, [&] {
      line.ReadUntil(seen, [](const std::string& s) { return s.find("waiting") != s.npos; });
      shutdown(line.callerOut, SHUT_RDWR);
    });
    EXPECT_EQ(outcome.endingSignal, SIGHUP);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Signalled);
  }
}

// A caller who stops reading while the program writes on, over either kind of relayed line: once
// nothing has gone to him for the session's stall limit, the program ends as for a hangup.
TEST_F(ProgramLine, ACallerWhoStopsReadingEndsTheProgramAtTheStallLimit) {
  const std::string program = Script("flood", "echo flooding; exec yes flood");
  for (const bool protocol : {false, true}) {
    SCOPED_TRACE(protocol ? "socket pair" : "pseudo-terminal");
    const Line line(true);
    std::string seen;
    ProgramOutcome outcome;
    std::thread host([&] {
      ProgramRun run;
      run.words = {program};
      // Against a hang: a program still there after this long is ended (no hangup then).
      const auto end = std::chrono::steady_clock::now() + 20s;
      run.keepGoing = [end] { return std::chrono::steady_clock::now() < end; };
      const LineForPrograms caller{line.hostIn, line.hostOut, nullptr, 200ms};
      outcome = protocol ? RunProtocolProgram(run, caller) : RunProgramOnLine(run, caller);
    });
    line.ReadUntil(seen, [](const std::string& s) { return s.find("flooding") != s.npos; });
    host.join();  // the caller reads no more
    EXPECT_EQ(outcome.endingSignal, SIGHUP);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Signalled);
  }
}

}  // namespace

}  // namespace quibe::terminal
