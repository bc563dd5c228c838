// A descriptor the host hands to one program: the program has it under its own number though
// it is close-on-exec in the host, and a program not given it never sees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "terminal/line/program_runner.h"
#include "terminal/line/session_signals.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(KeptDescriptors, OnlyTheProgramGivenTheDescriptorCanReadIt) {
  SessionSignals signals;
  TempDir dir;
  WriteBytes(dir.path + "/held", "held open");
  const int held = open((dir.path + "/held").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GT(held, 2);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    const std::string out = dir.path + (kept ? "/kept" : "/not-kept");
    ProgramRun run;
    run.words = {"sh", "-c", "cat <&" + std::to_string(held) + " > '" + out + "'"};
    run.input = null;
    run.output = null;
    if (kept) run.keptDescriptors = {held};
    const ProgramOutcome outcome = RunProgram(run);
    EXPECT_EQ(outcome.kind, ProgramOutcome::Kind::Exited);
    EXPECT_EQ(outcome.code == 0, kept);
    EXPECT_EQ(ReadBytes(out), kept ? "held open" : "");
    ASSERT_EQ(lseek(held, 0, SEEK_SET), 0);
  }
  // In the host it stays close-on-exec.
  EXPECT_NE(fcntl(held, F_GETFD) & FD_CLOEXEC, 0);
  close(held);
  close(null);
}

}  // namespace
}  // namespace quibe::terminal
