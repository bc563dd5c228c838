// The one way out of a run, through RunTerminalHost with a module of the test's own: every
// way the module can leave (its end, the caller gone, a failure such as memory running out)
// removes the files the host made for it, writes the log's end line and gives its status.
#include "terminal/session/session_end.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/caller_gone.h"
#include "terminal/line/session_signals.h"
#include "terminal/session/host_main.h"
#include "terminal/setup/host_options.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using testing::FileExists;
using testing::ReadBytes;
using testing::TempDir;

enum class Leaves { Normally, OutOfMemory, OnAFailure, CallerGone, AfterASignal };

// The test's module: makes its activity file as the real one does, then leaves as told. A
// module entry is a plain function, so what it is told lives here.
Leaves leaves = Leaves::Normally;

int TestModule(Host& host, int /*argc*/, const char* const* /*argv*/) {
  const std::string name = std::string(host.SystemDirectory()) + "/USERDOES.1";
  const int fd = host.CreateFile(name.c_str());
  if (fd != -1) {
    host.WriteFile(fd, "Browsing", 8);
    host.CloseFile(fd);
  }
  host.User().fileArea = 7;
  switch (leaves) {
    case Leaves::Normally:
      return 0;
    case Leaves::OutOfMemory:
      throw std::bad_alloc();
    case Leaves::OnAFailure:
      throw std::runtime_error("a disk went away");
    case Leaves::CallerGone:
      throw CallerGone{GoneReason::Hangup};
    case Leaves::AfterASignal:
      // Noted by the host's handler; the module, deaf to it, ends as if nothing came (a
      // catalogue read cut short by it, say).
      raise(SIGTERM);
      return 0;
  }
  return 0;
}

int RunHost(const std::vector<std::string>& words) {
  std::vector<const char*> argv = {"quibe"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return RunTerminalHost(static_cast<int>(argv.size()), argv.data(), TestModule);
}

TEST(SessionEnd, EveryWayOutOfTheModuleRemovesTheActivityFileAndLogsTheEnd) {
  const struct {
    Leaves how;
    int status;
    const char* reason;
  } cases[] = {
      {Leaves::Normally, 0, "normal"},     {Leaves::OutOfMemory, 1, "error"},
      {Leaves::OnAFailure, 1, "error"},    {Leaves::CallerGone, 1, "hangup"},
      {Leaves::AfterASignal, 1, "signal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    leaves = c.how;
    const std::string log = dir.path + "/quibe.log";
    EXPECT_EQ(RunHost({"--system-dir", dir.path, "--no-ansi", "--log", log, "--result",
                       dir.path + "/result"}),
              c.status);
    EXPECT_FALSE(FileExists(dir.path + "/USERDOES.1"));
    const std::string logged = ReadBytes(log);
    EXPECT_NE(logged.find("\"event\":\"end\",\"reason\":\"" + std::string(c.reason) + "\""),
              std::string::npos)
        << logged;
    // The caller's choice is written however the session ended.
    EXPECT_NE(ReadBytes(dir.path + "/result").find("FileArea=7\n"), std::string::npos);
    // The host leaves its handlers in place to the process's exit; a fresh set forgets the
    // signal noted, so the tests after this one in the same process start clean.
    const SessionSignals forget;
  }
  leaves = Leaves::Normally;
}

TEST(SessionEnd, EachWayOfEndingHasANameAndAStatus) {
  const struct {
    RunEnd end;
    const char* name;
    int status;
  } cases[] = {
      {RunEnd::Normal, "normal", 0},
      {RunEnd::Hangup, "hangup", 1},
      {RunEnd::Idle, "idle", 1},
      {RunEnd::Time, "time", 1},
      {RunEnd::Signal, "signal", 1},
      {RunEnd::Failure, "error", 1},
      {RunEnd::BadConfig, "config", 2},
      {RunEnd::BadDropFile, "drop-file", 2},
      {RunEnd::BadLog, "log", 2},
      {RunEnd::BadResultPath, "result-path", 2},
      {RunEnd::NoCatalogue, "no-catalogue", 3},
      {RunEnd::NoDemoBoard, "demo-board", 3},
      {RunEnd::ResultNotWritten, "result-file", 4},
      {RunEnd::NoNodeFile, "node-file", 3},
      {RunEnd::NodeInUse, "node-in-use", 5},
      {RunEnd::NodesBusy, "nodes-busy", 6},
      {RunEnd::HandedOff, "handoff", 10},
  };
  // --help's paragraph on exit status names each status a run can end with.
  const std::string usage = UsageText();
  const std::string statuses = usage.substr(usage.find("Exit status:"));
  for (const auto& c : cases) {
    EXPECT_STREQ(RunEndName(c.end), c.name);
    EXPECT_EQ(RunEndStatus(c.end), c.status) << c.name;
    const std::string named = " " + std::to_string(c.status) + " ";
    EXPECT_NE(statuses.find(named), std::string::npos) << c.name << " in:\n" << statuses;
  }
}

}  // namespace

}  // namespace quibe::terminal
