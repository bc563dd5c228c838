// The caller's line with the screen model on: what reaches the pipe at each flush, with
// telnet, and around a program's own bytes.
#include <gtest/gtest.h>

#include <string>

#include "terminal/line/terminal_output.h"
#include "tests/terminal/line/pipe_line.h"

namespace quibe::terminal {

namespace {

class ModelledOutput : public ::testing::Test {
 protected:
  PipeLine line;
  TerminalOutput output{line.screen[1], Charset::Cp437};
  void SetUp() override { output.ModelTheScreen(); }

  std::string Flushed() {
    EXPECT_TRUE(output.Flush());
    return line.Take();
  }
};

TEST_F(ModelledOutput, NothingGoesOutBeforeTheFlushAndOnlyTheChangeAfter) {
  // Unknown until the clear and the cursor's home: those go out as they came, on black.
  output.Module("\x1b[0;40;37m\x1b[2J");
  output.Module("\x01Hello");
  output.Raw("\x1b[1;1H");
  EXPECT_EQ(line.Take(), "");  // held until the wait
  EXPECT_EQ(Flushed(), "\x1b[0;40;37m\x1b[2J\x1b[H\x1b[1;31mHello\r");
  output.Module("\x01Help");
  output.Raw("\x1b[1;1H");
  EXPECT_EQ(Flushed(), "Help\r");  // up to the one cell that changed: as short as a move
  EXPECT_EQ(Flushed(), "");        // and nothing when nothing changed
}

TEST_F(ModelledOutput, OnTelnetThePaintedBytesAreEscaped) {
  output.SpeakTelnet();
  output.Module("\x1b[0;37m\x1b[2J\xff");
  EXPECT_EQ(Flushed(), "\x1b[0;37;40m\x1b[2J\x1b[H\xff\xff");
}

TEST_F(ModelledOutput, AProgramsBytesGoAsTheyCameAfterWhatIsOwed) {
  output.Module("\x1b[0;37m\x1b[2J");
  Flushed();
  output.Module("ab");
  output.Program(
      "**\x18"
      "B0100");  // a transfer's start: never read as screen
  EXPECT_EQ(Flushed(),
            "ab**\x18"
            "B0100");
  output.Module("cd");  // the screen is not known now: as it comes
  EXPECT_EQ(Flushed(), "cd");
  output.Module("\x1b[0;37m\x1b[2Jef");  // until a clear makes it known again
  EXPECT_EQ(Flushed(), "\x1b[0;37;40m\x1b[2J\x1b[Hef");
  output.Module("\x1b[1;1Hef");
  EXPECT_EQ(Flushed(), "");  // the same again: nothing
  output.Raw("\x1b[1;1H");
  EXPECT_EQ(Flushed(), "\r");
}

}  // namespace

}  // namespace quibe::terminal
