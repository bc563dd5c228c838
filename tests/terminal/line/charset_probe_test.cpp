// --charset auto: the cursor reports found among the caller's bytes, and the probe over a
// pipe whose answers are waiting (or not) before it asks.
#include "terminal/line/charset_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "tests/terminal/line/pipe_line.h"

namespace quibe::terminal {

namespace {

using namespace std::chrono_literals;

TEST(CharsetProbe, RequestAsksAroundAZeroWidthCharacterAndClearsAfter) {
  // The three bytes between the two position requests are U+200B in UTF-8. A UTF-8 terminal shows
  // it with no width, while a code page 437 one draws three characters and moves the cursor from
  // column 1 to 4. The last CR and erase remove what was drawn.
  EXPECT_EQ(CharsetProbeRequest(), "\r\x1b[6n\xe2\x80\x8b\x1b[6n\r\x1b[K");
}

TEST(CharsetProbe, FindsReportsAmongTypedBytes) {
  const struct {
    std::string bytes;
    std::vector<CursorPosition> reports;
    std::string typed;
    // The number of bytes at the end that may still grow into a report. They stay in typed as
    // well: "\x1b[24" counts 4 and is kept. A report without a row, or with a seven-digit one, is
    // taken as typed text.
    std::size_t incomplete;
  } cases[] = {
      {"\x1b[12;5R\x1b[12;5R", {{12, 5}, {12, 5}}, "", 0},
      {"a\x1b[1;1Rb\x1b[1;4R\r", {{1, 1}, {1, 4}}, "ab\r", 0},
      {"\x1b[A\x1b[3;7R", {{3, 7}}, "\x1b[A", 0},        // a cursor key typed meanwhile
      {"\x1b[24;80R\x1b[24", {{24, 80}}, "\x1b[24", 4},  // the second still coming
      {"\x1b", {}, "\x1b", 1},
      {"\x1b[1;2x", {}, "\x1b[1;2x", 0},
      {"\x1b[;5R\x1b[1234567;1R", {}, "\x1b[;5R\x1b[1234567;1R", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const CursorReports found = FindCursorReports(c.bytes);
    EXPECT_EQ(found.reports, c.reports);
    EXPECT_EQ(found.typed, c.typed);
    EXPECT_EQ(found.incomplete, c.incomplete);
  }
}

TEST(CharsetProbe, SamePositionIsUtf8AndAnythingElseCp437) {
  EXPECT_EQ(CharsetFromReports(FindCursorReports("\x1b[5;1R\x1b[5;1R")), Charset::Utf8);
  EXPECT_EQ(CharsetFromReports(FindCursorReports("\x1b[5;1R\x1b[5;4R")), Charset::Cp437);
  EXPECT_EQ(CharsetFromReports(FindCursorReports("\x1b[5;1R\x1b[6;1R")), Charset::Cp437);
  // One report has nothing to be compared with, so it does not count as UTF-8.
  EXPECT_EQ(CharsetFromReports(FindCursorReports("\x1b[5;1R")), Charset::Cp437);
  EXPECT_EQ(CharsetFromReports(FindCursorReports("")), Charset::Cp437);
}

TEST(CharsetProbe, AnsweredProbesDecideAndKeepTypedKeys) {
  const struct {
    const char* answers;
    Charset charset;
  } cases[] = {{"\x1b[3;1Rq\x1b[3;1R", Charset::Utf8}, {"\x1b[3;1Rq\x1b[3;4R", Charset::Cp437}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    PipeLine line;
    TerminalOutput output(line.screen[1], Charset::Cp437);
    // The pipe holds the answers until the probe reads them, so no second thread has to play the
    // terminal.
    line.Put(c.answers);
    std::string typed;
    // The 10 seconds are only an upper bound, as two waiting reports let the probe finish at once.
    // The q between them must come back as typed.
    EXPECT_EQ(ProbeCharset(line.keys[0], output, nullptr, 10s, typed), c.charset);
    EXPECT_EQ(typed, "q");
    EXPECT_EQ(line.Take(), CharsetProbeRequest());
  }
}

TEST(CharsetProbe, NoAnswerInTimeIsCp437) {
  PipeLine line;
  // Starting from UTF-8 shows that the code page 437 result is decided by the probe and not taken
  // over from the output.
  TerminalOutput output(line.screen[1], Charset::Utf8);
  line.Put("\x1b[3;1R");  // one answer only
  std::string typed;
  EXPECT_EQ(ProbeCharset(line.keys[0], output, nullptr, 50ms, typed), Charset::Cp437);
  // The single report was recognised, so it must not be handed on as keys.
  EXPECT_EQ(typed, "");
}

TEST(CharsetProbe, AnswersThroughTelnetAreUnwrapped) {
  PipeLine line;
  TerminalOutput output(line.screen[1], Charset::Cp437);
  output.SpeakTelnet();
  TelnetFilter telnet;
  // The filter has to have made its offers before it meets the client's answers. The bytes it
  // returns are dropped here, so the final check sees only what the probe sends.
  telnet.Opening();
  // The client's negotiation answers and a window-size offer come in between.
  line.Put(
      "\xff\xfd\x01\x1b[3;\xff\xfb\x1f"
      "1R\xff\xfb\x03\x1b[3;1R");
  std::string typed;
  // The window-size offer cuts the first report in two, so the telnet bytes must be taken out
  // before reports are looked for.
  EXPECT_EQ(ProbeCharset(line.keys[0], output, &telnet, 10s, typed), Charset::Utf8);
  EXPECT_EQ(typed, "");
  EXPECT_EQ(line.Take(), CharsetProbeRequest() + "\xff\xfe\x1f");  // DONT window size
}

}  // namespace

}  // namespace quibe::terminal
