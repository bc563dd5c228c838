// A BBS whose door line turns each LF into CR LF on its way to the caller (as ENiGMA½ does
// with a door's output) breaks a plain ZMODEM download; with --escape-controls sz escapes
// every control byte, and the caller's real rz, behind that same line, gets the file whole.
// Uploads cannot come whole over such a line: they are refused, and the caller told why.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/terminal/program/caller_board.h"

namespace quibe::testing {

namespace {

// The caller's rz behind a line that adds a CR before every LF that comes from quibe.
const std::vector<std::string> ReceiverBehindATranslatingLine = {
    "bash", "-c",
    "exec rz --binary --keep-uppercase < <(exec perl -e 'binmode STDIN; binmode STDOUT; "
    "while (sysread(STDIN, $b, 65536)) { $b =~ s/\\n/\\r\\n/g; syswrite(STDOUT, $b) or exit }')"};

std::unique_ptr<PtyCaller> Caller(const CallerBoard& board, const char* escape) {
  PtySession::Launch launch;
  launch.arguments = board.Words({"--node", "2", "--level", "10"});
  if (escape[0] != '\0') launch.arguments.push_back(escape);
  launch.arguments.insert(launch.arguments.end(), {"--", "-a"});
  launch.stderrPath = board.dir.path + "/stderr";
  return std::make_unique<PtyCaller>(launch);
}

TEST(EscapedTransfers, ADownloadThroughALineThatAddsCarriageReturnsArrivesWhole) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  auto caller = Caller(board, "--escape-controls");
  ASSERT_TRUE(TagAndDownload(*caller));
  EXPECT_EQ(caller->Transfer(ReceiverBehindATranslatingLine, board.callerFiles, true), 0)
      << caller->Screen();
  EXPECT_TRUE(ReadBytes(board.callerFiles + "/HEXVIEW.ZIP") ==
              ReadBytes(board.downloads + "/HEXVIEW.ZIP"));
  // The line's added CRs can garble sz's last headers, and rz, which has the file whole by
  // then, may be offered it again and skip it: sz reports that, and so does the screen.
  ASSERT_TRUE(caller->WaitUntil(
      [&] {
        const std::string screen = caller->Screen();
        return screen.find("HEXVIEW.ZIP  sent") != std::string::npos ||
               screen.find("HEXVIEW.ZIP  skipped by your terminal program") != std::string::npos;
      },
      std::chrono::seconds(10)))
      << caller->Screen();
  // Escaped, no LF of the file's went on the line as it is.
  const std::string& sent = caller->Transcript();
  const std::size_t start = FindZmodemStart(sent, 0, true);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = sent.find(
      "**\x18"
      "B08",
      start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(sent.substr(start, end - start).find('\n'), std::string::npos);
}

// With --escape sz sends a ZSINIT for each ZRINIT the caller's rz sends (Debian's rz sends
// two: as it starts and for the ZRQINIT its terminal hands it), and from there it takes each
// answer of rz's for the one before: rz's ZRINIT for a file it has whole reaches sz in the
// middle of sending that file again, and sz reads it as a skip. A file the caller's rz took
// whole is sent and leaves the batch; one his rz really skips (it has a copy: a ZSKIP) stays
// a skip and in the batch.
TEST(EscapedTransfers, AFileTheCallersRzTookWholeIsSentAndOneItSkipsStaysSkipped) {
  for (const bool callerHasIt : {false, true}) {
    SCOPED_TRACE(callerHasIt ? "the caller has a copy" : "a new file");
    CallerBoard board;
    ASSERT_EQ(board.failure, "");
    if (callerHasIt) WriteBytes(board.callerFiles + "/HEXVIEW.ZIP", "the caller's own copy");
    auto caller = Caller(board, "--escape-controls");
    ASSERT_TRUE(TagAndDownload(*caller));
    EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, board.callerFiles, true), 0)
        << caller->Screen();
    const std::string received = ReadBytes(board.callerFiles + "/HEXVIEW.ZIP");
    if (callerHasIt) {
      EXPECT_EQ(received, "the caller's own copy");
      ASSERT_TRUE(caller->WaitForScreen("HEXVIEW.ZIP  skipped by your terminal program"))
          << caller->Screen() << board.Log();
      caller->Send("\r");
      ASSERT_TRUE(caller->WaitForScreen("Batch: 1 file")) << caller->Screen();
    } else {
      EXPECT_TRUE(received == ReadBytes(board.downloads + "/HEXVIEW.ZIP"));
      ASSERT_TRUE(caller->WaitForScreen("HEXVIEW.ZIP  sent")) << caller->Screen() << board.Log();
      ASSERT_TRUE(LeaveDownload(*caller)) << caller->Screen();
    }
  }
}

TEST(EscapedTransfers, AnUploadIsRefusedWithTheReasonOverSuchALine) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  auto caller = Caller(board, "--escape-controls");
  ASSERT_TRUE(StartUpload(*caller));
  ASSERT_TRUE(caller->WaitForScreen("This BBS's line changes transfers: no uploads. Press"))
      << caller->Screen();
  EXPECT_EQ(caller->Transcript().find("**\x18"
                                      "B01"),
            std::string::npos)
      << "no rz was started";
  EXPECT_NE(board.Log().find("\"function\":33,\"note\":\"refused: the line changes control "
                             "bytes (--escape-controls)\""),
            std::string::npos)
      << board.Log();
}

TEST(EscapedTransfers, ZmodemEscapeInTheConfigurationDoesTheSame) {
  CallerBoard board;
  ASSERT_EQ(board.failure, "");
  WriteBytes(board.dir.path + "/host.ini", "[Host]\nZmodemEscape = yes\n");
  auto caller = Caller(board, ("--config=" + board.dir.path + "/host.ini").c_str());
  ASSERT_TRUE(TagAndDownload(*caller));
  EXPECT_EQ(caller->Transfer(ReceiverBehindATranslatingLine, board.callerFiles, true), 0)
      << caller->Screen();
  EXPECT_TRUE(ReadBytes(board.callerFiles + "/HEXVIEW.ZIP") ==
              ReadBytes(board.downloads + "/HEXVIEW.ZIP"));
}

}  // namespace

}  // namespace quibe::testing
