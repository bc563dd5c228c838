// Downloads and uploads through the real quibe with the real ZMODEM programs on both sides:
// the caller's rz or sz is started by the test when quibe's transfer begins, as a caller's
// terminal starts its own, over a pseudo-terminal and over a telnet socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"
#include "tests/terminal/program/zmodem_peer.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;

// Area 2 takes uploads and area 1 does not; Options points --upload-area at 2, and the refusal
// test points it at 1.
constexpr const char* Board =
    "[group 1]\nname = Transfer Files\n"
    "[area 1]\nname = Downloads\ngroups = 1\nfiles = dl\n"
    "[area 2]\nname = Uploads\ngroups = 1\nfiles = ul\nuploads = yes\n";
const std::string Down = "\x1b[B";

// Each round is 256 bytes in rising order, so 40 rounds make 10,240 bytes.
std::string AllBytes(int rounds) {
  std::string bytes;
  for (int round = 0; round < rounds; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

// The same seed gives the same bytes on every run, so a test can build the expected content again
// instead of keeping it.
std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Every line gets its CR LF, the last one too.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Either kind of caller's line, behind one face.
class Caller {
 public:
  virtual ~Caller() = default;
  virtual void Send(std::string_view bytes) = 0;
  // The default deadline is taken from this declaration in calls through Caller; the overrides
  // declare none of their own.
  virtual bool WaitUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds deadline = 10s) = 0;
  virtual std::string Screen() const = 0;
  virtual const std::string& Transcript() const = 0;
  virtual int Line() const = 0;
  virtual void Absorb(std::string_view bytes) = 0;
  virtual void HangUp() = 0;
  virtual std::optional<int> WaitForExit(std::chrono::milliseconds deadline) = 0;
  virtual bool Telnet() const = 0;

  // Looks at the whole screen as it stands, so text left from an earlier step satisfies it at
  // once. Wait for something that only the new screen shows.
  bool WaitForScreen(std::string_view text) {
    return WaitUntil([&] { return Contains(Screen(), text); });
  }
  // Waits for quibe's side of a transfer to begin (after the last one found), then runs the
  // caller's program. quibe sends a batch a file a session, and a terminal starts its
  // receiver for each.
  int Transfer(std::vector<std::string> command, const std::string& directory, bool download,
               std::size_t hangUpAfter = 0) {
    // Stays npos until the condition below finds a start. The result is the peer program's status,
    // or -1 when no transfer began in time.
    std::size_t start = std::string::npos;
    EXPECT_TRUE(WaitUntil(
        [&] {
          start = FindZmodemStart(Transcript(), searchFrom_, download);
          return start != std::string::npos;
        },
        20s))
        << Screen();
    // The expectation above has already failed the test; going on would make substr throw on npos.
    if (start == std::string::npos) return -1;
    // The waiting has already read the first bytes of the session off the line, so they are handed
    // over from the transcript, beginning at the start found.
    PeerRun run{std::move(command),         directory,   Telnet(),
                Transcript().substr(start), hangUpAfter, download};
    const int status =
        RunZmodemPeer(Line(), run, [this](std::string_view bytes) { Absorb(bytes); });
    // The next session starts after this one's end (the sender's ZFIN), whatever of it the
    // relay read already.
    const std::size_t end = Transcript().rfind(
        "**\x18"
        "B08");
    // With a start at 500 and a ZFIN at 900 the next search begins at 901. With no ZFIN after the
    // start it begins at 501, so that the same start is not found twice. The marker is written as
    // two literals because B08 would otherwise be read as more digits of the \x18 escape.
    searchFrom_ = end != std::string::npos && end > start ? end + 1 : start + 1;
    return status;
  }

 private:
  // An offset into the transcript that lasts between calls to Transfer, so each call finds the
  // next session of a batch and not the one before.
  std::size_t searchFrom_ = 0;
};

// Passes everything on to a PtySession. Telnet() is false, which Transfer hands to the peer's run
// along with the line.
class OnPty : public Caller {
 public:
  explicit OnPty(const PtySession::Launch& launch) : s_(launch) {}
  void Send(std::string_view bytes) override { s_.Send(bytes); }
  bool WaitUntil(const std::function<bool()>& c, std::chrono::milliseconds d) override {
    return s_.WaitUntil(c, d);
  }
  std::string Screen() const override { return s_.Screen(); }
  const std::string& Transcript() const override { return s_.Transcript(); }
  int Line() const override { return s_.Line(); }
  void Absorb(std::string_view bytes) override { s_.Absorb(bytes); }
  void HangUp() override { s_.HangUp(); }
  std::optional<int> WaitForExit(std::chrono::milliseconds d) override { return s_.WaitForExit(d); }
  bool Telnet() const override { return false; }

 private:
  PtySession s_;
};

class OnTelnetSocket : public Caller {
 public:
  explicit OnTelnetSocket(const SocketSession::Launch& launch) : s_(launch) {}
  void Send(std::string_view bytes) override { s_.Send(bytes); }
  bool WaitUntil(const std::function<bool()>& c, std::chrono::milliseconds d) override {
    return s_.WaitUntil(c, d);
  }
  // SocketSession gives out its VtermScreen, and that object's own Screen() gives the text.
  std::string Screen() const override { return s_.Screen().Screen(); }
  const std::string& Transcript() const override { return s_.Transcript(); }
  int Line() const override { return s_.Line(); }
  void Absorb(std::string_view bytes) override { s_.Absorb(bytes); }
  void HangUp() override { s_.HangUp(); }
  std::optional<int> WaitForExit(std::chrono::milliseconds d) override { return s_.WaitForExit(d); }
  bool Telnet() const override { return true; }

 private:
  SocketSession s_;
};

class Transfers : public ::testing::Test {
 protected:
  // Declared before the three paths below, which are built from it: members are initialised in the
  // order of their declaration.
  TempDir dir;
  std::string downloads = dir.path + "/dl";
  std::string uploads = dir.path + "/ul";
  std::string callerFiles = dir.path + "/caller";

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(board::BuildBoardFiles(Board, "board.ini", dir.path, error)) << error;
    for (const std::string& d : {downloads, uploads, callerFiles}) mkdir(d.c_str(), 0755);
    // 10,240 bytes here and 300,000 in the next file make the 310,240 that StartDownload waits
    // for; change a size and that text must change with it.
    WriteBytes(downloads + "/ALLBYTES.BIN", AllBytes(40));
    WriteBytes(downloads + "/RANDOM.BIN", Random(300000, 1));
    WriteBytes(downloads + "/FILES.BBS",
               "ALLBYTES.BIN Every byte value, forty times over\r\n"
               "RANDOM.BIN   Noise\r\n");
    // Takes the name that the upload test's third file also has, so that file must be refused and
    // this content must survive.
    WriteBytes(uploads + "/TAKEN.TXT", "the board's own");
    WriteBytes(uploads + "/FILES.BBS", "TAKEN.TXT    Already here\r\n");
  }

  std::string Log() const { return dir.path + "/quibe.log"; }
  // All nodes share one board, one module path and one log; only the node number differs.
  std::vector<std::string> Options(int node) const {
    return {"--system-dir", dir.path, "--module",           dir.path + "/QUIBE", "--log",
            Log(),          "--node", std::to_string(node), "--upload-area",     "2"};
  }

  // A door caller on a pseudo-terminal (DOOR.SYS), or on a DOOR32.SYS telnet socket.
  std::unique_ptr<Caller> Start(bool socket, int node = 1, std::vector<std::string> more = {}) {
    // The extra options go in ahead of the double dash added below, so they stand with the
    // program's own options and not with those after it.
    std::vector<std::string> arguments = Options(node);
    arguments.insert(arguments.end(), more.begin(), more.end());
    if (socket) {
      const std::string drop = dir.path + "/DOOR32." + std::to_string(node);
      // The first line, 2, is the telnet comm type, and the second, 5, must equal
      // SocketSession::SocketHandle, the descriptor on which the program finds its socket. The
      // last line is the node.
      WriteBytes(drop, Lines({"2", "5", "0", "Test BBS", "1", "Jo", "Jo", "50", "30", "1",
                              std::to_string(node).c_str()}));
      arguments.insert(arguments.end(), {"--dropfile", drop, "--telnet", "--", "-a"});
      // A stderr file for each node, since SocketSession truncates the file it opens and two nodes
      // may run at once.
      return std::make_unique<OnTelnetSocket>(
          SocketSession::Launch{arguments, dir.path + "/stderr" + std::to_string(node)});
    }
    const std::string drop = dir.path + "/DOOR32." + std::to_string(node);
    // Comm type 0 and no handle: the line is the pseudo-terminal. The drop file still matters,
    // because without one quibe shows the files' paths instead of starting a transfer, as the
    // local terminal test expects.
    WriteBytes(drop, Lines({"0", "0", "0", "Test BBS", "1", "Jo", "Jo", "50", "30", "1",
                            std::to_string(node).c_str()}));
    arguments.insert(arguments.end(), {"--dropfile", drop, "--charset", "utf8", "--", "-a"});
    PtySession::Launch launch;
    launch.arguments = arguments;
    launch.stderrPath = dir.path + "/stderr" + std::to_string(node);
    return std::make_unique<OnPty>(launch);
  }

  // In the area list: both download files tagged in area 1's list, then D and Enter.
  void StartDownload(Caller& c) {
    ASSERT_TRUE(c.WaitForScreen("(Space)")) << c.Screen();
    c.Send("\r");  // list area 1
    ASSERT_TRUE(c.WaitForScreen("RANDOM.BIN")) << c.Screen();
    c.Send(" ");  // tags the file and moves to the next
    ASSERT_TRUE(c.WaitForScreen("Batch: 1 file")) << c.Screen();
    c.Send(" ");
    ASSERT_TRUE(c.WaitForScreen("Batch: 2 files")) << c.Screen();
    c.Send("d");
    ASSERT_TRUE(c.WaitForScreen("2 files, 310,240 bytes")) << c.Screen();
    c.Send("\r");
  }
  // In the area list: Transfer, Upload.
  void StartUpload(Caller& c) {
    ASSERT_TRUE(c.WaitForScreen("(Transfer)")) << c.Screen();  // the area list's prompt
    c.Send("t");
    ASSERT_TRUE(c.WaitForScreen("Transfer files:")) << c.Screen();
    c.Send("u");
  }
  void Quit(Caller& c) {
    c.Send("\r");  // the result screen
    ASSERT_TRUE(c.WaitForScreen("(Space)")) << c.Screen();
    if (Contains(c.Screen(), "Batch:")) {  // a download goes back to its file list
      c.Send("\x1b");
      ASSERT_TRUE(c.WaitForScreen("(Transfer)")) << c.Screen();
    }
    c.Send("\x1b");
    EXPECT_EQ(c.WaitForExit(10s), 0);
  }
  bool StagingEmpty() const {
    const std::string staging = dir.path + "/QUIBE.UPL";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(staging, ignored)) {
      if (!entry.is_directory()) return false;
    }
    return true;
  }
};

TEST_F(Transfers, TheCallersRzReceivesTheBatchByteForByte) {
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "telnet socket" : "pseudo-terminal");
    std::filesystem::remove_all(callerFiles);
    mkdir(callerFiles.c_str(), 0755);
    const struct timespec dates[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (downloads + "/RANDOM.BIN").c_str(), dates, 0), 0);
    auto caller = Start(socket);
    StartDownload(*caller);
    // One ZMODEM session for the whole batch: one run of the caller's rz takes both files.
    EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, callerFiles, true), 0);
    EXPECT_TRUE(ReadBytes(callerFiles + "/ALLBYTES.BIN") == AllBytes(40));
    EXPECT_TRUE(ReadBytes(callerFiles + "/RANDOM.BIN") == ReadBytes(downloads + "/RANDOM.BIN"));
    struct stat sent = {}, received = {};
    ASSERT_EQ(stat((downloads + "/RANDOM.BIN").c_str(), &sent), 0);
    ASSERT_EQ(stat((callerFiles + "/RANDOM.BIN").c_str(), &received), 0);
    EXPECT_EQ(received.st_mtime, 1234567890);  // the date sz found, the area file's own
    EXPECT_EQ(received.st_size, sent.st_size);
    ASSERT_TRUE(caller->WaitForScreen("RANDOM.BIN  sent")) << caller->Screen() << ReadBytes(Log());
    EXPECT_TRUE(Contains(caller->Screen(), "ALLBYTES.BIN  sent")) << caller->Screen();
    Quit(*caller);
    EXPECT_TRUE(Contains(ReadBytes(Log()), "\"function\":32,\"program\":\"sz\",\"exit\":0"));
  }
}

// The files the caller's rz took leave the batch: the file list he goes back to counts none,
// and a download asked again finds nothing to send.
TEST_F(Transfers, FilesSentLeaveTheBatch) {
  auto caller = Start(false);
  StartDownload(*caller);
  EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, callerFiles, true), 0);
  ASSERT_TRUE(caller->WaitForScreen("RANDOM.BIN  sent")) << caller->Screen() << ReadBytes(Log());
  EXPECT_TRUE(Contains(caller->Screen(), "ALLBYTES.BIN  sent")) << caller->Screen();
  caller->Send("\r");  // back to the file list
  ASSERT_TRUE(caller->WaitForScreen("Batch: 0 files, 0 bytes")) << caller->Screen();
  caller->Send("d");
  ASSERT_TRUE(caller->WaitForScreen("Your batch is empty")) << caller->Screen();
  caller->Send("\r");
  ASSERT_TRUE(caller->WaitForScreen("Batch: 0 files")) << caller->Screen();
  caller->Send("\x1b");
  ASSERT_TRUE(caller->WaitForScreen("(Transfer)")) << caller->Screen();
  caller->Send("\x1b");
  EXPECT_EQ(caller->WaitForExit(10s), 0);
}

// The caller's receiver may skip a file (its user answers No to overwriting one he has): sz
// goes on with the rest, and that file is told apart from those sent and stays in the batch.
TEST_F(Transfers, AFileTheCallersReceiverSkipsIsNotCalledSentAndStaysInTheBatch) {
  WriteBytes(callerFiles + "/ALLBYTES.BIN", "the caller's own copy");
  auto caller = Start(false);
  StartDownload(*caller);
  // rz without --overwrite skips a file it has.
  EXPECT_EQ(caller->Transfer({"rz", "--binary", "--keep-uppercase"}, callerFiles, true), 0);
  EXPECT_EQ(ReadBytes(callerFiles + "/ALLBYTES.BIN"), "the caller's own copy");
  EXPECT_TRUE(ReadBytes(callerFiles + "/RANDOM.BIN") == ReadBytes(downloads + "/RANDOM.BIN"));
  ASSERT_TRUE(caller->WaitForScreen("RANDOM.BIN  sent")) << caller->Screen() << ReadBytes(Log());
  EXPECT_TRUE(Contains(caller->Screen(), "ALLBYTES.BIN  skipped by your terminal program"))
      << caller->Screen();
  EXPECT_FALSE(Contains(caller->Screen(), "ALLBYTES.BIN  sent")) << caller->Screen();
  caller->Send("\r");  // back to the file list: the skipped file is still in the batch
  ASSERT_TRUE(caller->WaitForScreen("Batch: 1 file, 10,240 bytes")) << caller->Screen();
  caller->Send("\x1b");
  ASSERT_TRUE(caller->WaitForScreen("(Transfer)")) << caller->Screen();
  caller->Send("\x1b");
  EXPECT_EQ(caller->WaitForExit(10s), 0);
  EXPECT_TRUE(Contains(ReadBytes(Log()), "ALLBYTES.BIN: skipped by the caller's receiver"))
      << ReadBytes(Log());
}

// The lengths 8 and 12 given with the string literals below keep the zero bytes in them; without a
// length the string would end at the first zero.
TEST_F(Transfers, TheCallersSzUploadsFilesThatLandWithTheirDescriptions) {
  // Every byte value, CR NUL and IAC among them, which a telnet line must keep whole.
  WriteBytes(callerFiles + "/NEW.BIN",
             AllBytes(8) + std::string("\r\0\r\0\xff\xff\r\n", 8) + Random(50000, 2));
  WriteBytes(callerFiles + "/NOTES.TXT", "some notes\n");
  WriteBytes(callerFiles + "/TAKEN.TXT", "a caller's file of a taken name");
  // The listing as SetUp left it. Each round puts it back and removes the two files that landed,
  // since their names would otherwise be taken in the second round.
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "telnet socket" : "pseudo-terminal");
    WriteBytes(uploads + "/FILES.BBS", listing);
    unlink((uploads + "/NEW.BIN").c_str());
    unlink((uploads + "/NOTES.TXT").c_str());
    auto caller = Start(socket);
    // A telnet client agrees to binary both ways, as callers' terminals do.
    if (socket) caller->Send(std::string("\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03\xff\xfb\x03", 12));
    StartUpload(*caller);
    // sz ends with 0 although TAKEN.TXT will not be accepted: the refusal is expected on the
    // screen later, after the two descriptions.
    EXPECT_EQ(caller->Transfer({"sz", "--binary", "NEW.BIN", "NOTES.TXT", "TAKEN.TXT"}, callerFiles,
                               false),
              0);
    ASSERT_TRUE(caller->WaitForScreen("Describe NEW.BIN:")) << caller->Screen() << ReadBytes(Log());
    caller->Send("Every byte, then noise\r");
    ASSERT_TRUE(caller->WaitForScreen("Describe NOTES.TXT:")) << caller->Screen();
    caller->Send("Notes\r");
    ASSERT_TRUE(caller->WaitForScreen("refused: the area has a file of that name"))
        << caller->Screen();
    EXPECT_TRUE(ReadBytes(uploads + "/NEW.BIN") == ReadBytes(callerFiles + "/NEW.BIN"));
    EXPECT_EQ(ReadBytes(uploads + "/NOTES.TXT"), "some notes\n");
    EXPECT_EQ(ReadBytes(uploads + "/TAKEN.TXT"), "the board's own");
    // The new entries follow the old one in the order sent, with names padded to 13 columns:
    // NEW.BIN has 7 characters and 6 spaces. The refused file adds no line.
    EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"),
              "TAKEN.TXT    Already here\r\n"
              "NEW.BIN      Every byte, then noise\r\n"
              "NOTES.TXT    Notes\r\n");
    EXPECT_TRUE(StagingEmpty());
    Quit(*caller);
  }
}

TEST_F(Transfers, AHangupInTheMiddleEndsTheSessionAndLeavesNothing) {
  // Replaces SetUp's 300,000 bytes. At 3,000,000 the file is far from finished when the line is
  // cut after 200,000.
  WriteBytes(downloads + "/RANDOM.BIN", Random(3000000, 3));
  WriteBytes(callerFiles + "/BIG.BIN", Random(3000000, 4));
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  for (const bool download : {true, false}) {
    SCOPED_TRACE(download ? "download" : "upload");
    auto caller = Start(false);
    if (download) {
      ASSERT_TRUE(caller->WaitForScreen("(Space)")) << caller->Screen();
      caller->Send("\r");
      ASSERT_TRUE(caller->WaitForScreen("RANDOM.BIN")) << caller->Screen();
      // Down passes ALLBYTES.BIN, Space tags RANDOM.BIN and d asks for the download, so the prompt
      // must show one file.
      caller->Send(Down + " d");
      ASSERT_TRUE(caller->WaitForScreen("1 file, 3,000,000 bytes")) << caller->Screen();
      caller->Send("\r");
    } else {
      StartUpload(*caller);
    }
    // The cut download gets a directory of its own, while sz must run where BIG.BIN lies.
    const std::string directory = download ? dir.path + "/partial" : callerFiles;
    mkdir(directory.c_str(), 0755);
    const std::vector<std::string> command =
        download ? std::vector<std::string>{"rz", "--binary"}
                 : std::vector<std::string>{"sz", "--binary", "BIG.BIN"};
    // -2 is the status expected from a peer run cut short by the 200,000 limit; it differs from
    // the -1 that Transfer gives when no session began.
    EXPECT_EQ(caller->Transfer(command, directory, download, 200000), -2);
    caller->HangUp();
    EXPECT_EQ(caller->WaitForExit(10s), 1);
    // These checks hold for the download round too, where nothing was uploaded, so they run for
    // both.
    EXPECT_TRUE(StagingEmpty());
    EXPECT_FALSE(FileExists(uploads + "/BIG.BIN"));
    EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing);
  }
  const std::string log = ReadBytes(Log());
  EXPECT_TRUE(Contains(log, "\"event\":\"end\",\"reason\":\"hangup\"")) << log;
}

TEST_F(Transfers, ALocalTerminalGetsThePathsAndAnAreaWithoutUploadsARefusal) {
  // No drop file and no socket: nobody's ZMODEM program is on the other end.
  PtySession::Launch launch;
  launch.arguments = {"--system-dir", dir.path, "--module",      dir.path + "/QUIBE",
                      "--log",        Log(),    "--upload-area", "1",
                      "--",           "-a"};
  launch.stderrPath = dir.path + "/stderr";
  OnPty local(launch);
  StartDownload(local);
  ASSERT_TRUE(local.WaitForScreen("No ZMODEM terminal is on this line")) << local.Screen();
  EXPECT_TRUE(Contains(local.Screen(), downloads + "/RANDOM.BIN")) << local.Screen();
  EXPECT_EQ(FindZmodemStart(local.Transcript(), 0, true), std::string::npos);
  local.Send("\r");  // the paths' screen ends, back in the file list
  ASSERT_TRUE(local.WaitForScreen("Batch: 2 files")) << local.Screen();
  local.Send("\x1b");
  // Area 1 takes no uploads: one line says so.
  StartUpload(local);
  ASSERT_TRUE(local.WaitForScreen("Uploads are not taken here.")) << local.Screen();
  local.Send("\r\x1b");
  EXPECT_EQ(local.WaitForExit(10s), 0);
}

TEST_F(Transfers, AnUploadPastTheLargestIsStoppedAndKeepsNothing) {
  WriteBytes(callerFiles + "/SMALL.TXT", "small");
  // 600,000 bytes against a limit of 100K, which is 100 x 1024 = 102,400. SMALL.TXT is within the
  // limit and is sent first, to show that it goes as well.
  WriteBytes(callerFiles + "/HUGE.BIN", Random(600000, 7));
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  auto caller = Start(false, 1, {"--largest-upload", "100K"});
  StartUpload(*caller);
  ASSERT_TRUE(caller->WaitForScreen("up to 102,400 bytes")) << caller->Screen();
  // On a line this fast the big file may come whole before quibe looks: it goes all the same.
  caller->Transfer({"sz", "--binary", "SMALL.TXT", "HUGE.BIN"}, callerFiles, false);
  // The message is what the test relies on; the status of sz is not checked, since it can depend
  // on when the stop reaches it.
  ASSERT_TRUE(caller->WaitForScreen("Upload stopped: a file was larger than 102,400 bytes."))
      << caller->Screen();
  EXPECT_FALSE(FileExists(uploads + "/SMALL.TXT"));  // a stopped transfer keeps nothing
  EXPECT_FALSE(FileExists(uploads + "/HUGE.BIN"));
  EXPECT_EQ(ReadBytes(uploads + "/FILES.BBS"), listing);
  EXPECT_TRUE(StagingEmpty());
  Quit(*caller);
}

TEST_F(Transfers, TwoNodesUploadingAtOnceBothLandWhole) {
  // Different seeds, so that bytes ending up in the other node's file would show in the
  // comparisons below.
  WriteBytes(callerFiles + "/ONE.BIN", Random(400000, 5));
  WriteBytes(callerFiles + "/TWO.BIN", Random(400000, 6));
  auto first = Start(false, 1);
  auto second = Start(false, 2);
  StartUpload(*first);
  StartUpload(*second);
  int results[2] = {-1, -1};
  // Transfer blocks until its session ends, so each node needs a thread for both to run together.
  // Each thread uses only its own caller and its own element of results, which is why no lock is
  // needed.
  std::thread one([&] {
    results[0] = first->Transfer({"sz", "--binary", "ONE.BIN"}, callerFiles, false);
  });
  std::thread two([&] {
    results[1] = second->Transfer({"sz", "--binary", "TWO.BIN"}, callerFiles, false);
  });
  // Both must have ended before the results are read and before this thread uses the callers
  // again.
  one.join();
  two.join();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  ASSERT_TRUE(first->WaitForScreen("Describe ONE.BIN:")) << first->Screen();
  ASSERT_TRUE(second->WaitForScreen("Describe TWO.BIN:")) << second->Screen();
  first->Send("From node one\r");
  second->Send("From node two\r");
  // Both thanks are awaited before any file is read, so that neither node is still filing its
  // upload when the listing is checked.
  ASSERT_TRUE(first->WaitForScreen("thank you")) << first->Screen();
  ASSERT_TRUE(second->WaitForScreen("thank you")) << second->Screen();
  EXPECT_TRUE(ReadBytes(uploads + "/ONE.BIN") == ReadBytes(callerFiles + "/ONE.BIN"));
  EXPECT_TRUE(ReadBytes(uploads + "/TWO.BIN") == ReadBytes(callerFiles + "/TWO.BIN"));
  const std::string listing = ReadBytes(uploads + "/FILES.BBS");
  // Which node writes first is not fixed, so each entry is looked for by itself. The CR LF on both
  // sides shows that it is a whole line, not mixed with the other node's.
  EXPECT_TRUE(Contains(listing, "\r\nONE.BIN      From node one\r\n")) << listing;
  EXPECT_TRUE(Contains(listing, "\r\nTWO.BIN      From node two\r\n")) << listing;
  Quit(*first);
  Quit(*second);
}

}  // namespace

}  // namespace quibe::testing
