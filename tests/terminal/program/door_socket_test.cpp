// quibe as a BBS door: a caller on an inherited telnet socket named by DOOR32.SYS, and drop
// files that decide who the caller is, all through the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "board/board_description.h"
#include "tests/host/temp_dir.h"
#include "tests/terminal/program/pty_session.h"
#include "tests/terminal/program/socket_session.h"

namespace quibe::testing {

namespace {

using namespace std::chrono_literals;
using Command = std::pair<int, int>;

constexpr auto GoneDeadline = 3s;  // "within a second", with slack
constexpr int Will = 251, Do = 253, Dont = 254;
constexpr int Binary = 0, Echo = 1, SuppressGoAhead = 3, WindowSize = 31;
constexpr int Blue = 4;

// A byte string literal that may hold NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Two areas in one group; the first name holds a 0xFF, which telnet must double.
constexpr const char* SmallBoard =
    "[group 1]\nname = Door Files\n"
    "[area 1]\nname = \"Caf\\xFF Corner\"\ngroups = 1\n"
    "[area 2]\nname = Second Area\ngroups = 1\n";

void BuildBoard(const std::string& directory, std::string_view description) {
  std::string error;
  ASSERT_TRUE(board::BuildBoardFiles(description, "board.ini", directory, error)) << error;
}

bool BarOn(const VtermScreen& screen, int row) { return screen.Cell(1, row).background == Blue; }

TEST(DoorSocket, TelnetCallerOnTheDoor32SocketWithTelnetAsked) {
  TempDir dir;
  BuildBoard(dir.path, SmallBoard);
  const std::string dropFile = dir.path + "/DOOR32.SYS";
  WriteBytes(dropFile, Lines({"2", "5", "115200", "Test BBS 1.0", "17", "Jane Doe", "Shadow", "50",
                              "30", "1", "3"}));
  const std::string log = dir.path + "/quibe.log";
  SocketSession s({{"--dropfile", dropFile, "--telnet", "--system-dir", dir.path, "--module",
                    dir.path + "/QUIBE", "--log", log, "--", "-a"},
                   dir.path + "/stderr"});
  const VtermScreen& screen = s.Screen();

  // The host opens: it will echo, and asks for binary and suppress-go-ahead both ways.
  ASSERT_TRUE(s.WaitUntil([&] { return s.Commands().size() >= 5; }))
      << ReadBytes(dir.path + "/stderr");
  EXPECT_EQ(std::vector<Command>(s.Commands().begin(), s.Commands().begin() + 5),
            (std::vector<Command>{{Will, Echo},
                                  {Will, SuppressGoAhead},
                                  {Do, SuppressGoAhead},
                                  {Will, Binary},
                                  {Do, Binary}}));
  // The client agrees, and offers its window size in a subnegotiation.
  s.Send(
      Bytes("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00"
            "\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"));
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 3);
  })) << screen.Screen();
  EXPECT_EQ(screen.Row(3).rfind("[   1]···Caf\u00a0 Corner···", 0), 0u) << screen.Screen();
  EXPECT_NE(s.Transcript().find("Caf\xff\xff Corner"), std::string::npos);  // doubled
  ASSERT_TRUE(s.WaitUntil([&] { return s.Commands().size() >= 6; }));
  EXPECT_EQ(s.Commands()[5], (Command{Dont, WindowSize}));

  // Down, with a telnet NOP inside its escape sequence, arrives as Down.
  s.Send(Bytes("\x1b\xff\xf1[B"));
  ASSERT_TRUE(s.WaitUntil([&] { return BarOn(screen, 4); })) << screen.Screen();
  EXPECT_FALSE(BarOn(screen, 3));
  // Enter sent as CR NUL is one Enter: the list-files function runs, another one ends it.
  s.Send(Bytes("\r\x00"));
  ASSERT_TRUE(s.WaitUntil([&] { return screen.Row(1).find("List files") != std::string::npos; }))
      << screen.Screen();
  s.Send(Bytes("\r\x00"));
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 4);
  })) << screen.Screen();

  // The caller's end closes: a hangup.
  s.HangUp();
  EXPECT_EQ(s.WaitForExit(GoneDeadline), 1);
  EXPECT_EQ(s.Commands().size(), 6u) << "the host negotiated again";
  const std::string logged = ReadBytes(log);
  EXPECT_NE(logged.find("\"node\":3,\"event\":\"start\",\"caller\":\"Shadow\"}"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("\"event\":\"menu\",\"function\":31,\"data\":\"2\"}"), std::string::npos);
  EXPECT_NE(logged.find("\"event\":\"end\",\"reason\":\"hangup\""), std::string::npos);
}

// A BBS that does the telnet itself hands its door a socket of plain bytes: no negotiation,
// no 0xFF doubled; and a program mapped to a menu function gets a line that reads Enter and
// echoes, on a cleared screen, with the list drawn again after it.
TEST(DoorSocket, PlainBytesByDefaultAndALineReadingProgramGetsEnterAndEcho) {
  TempDir dir;
  BuildBoard(dir.path, SmallBoard);
  const std::string dropFile = dir.path + "/DOOR32.SYS";
  WriteBytes(dropFile, Lines({"2", "5", "115200", "Test BBS 1.0", "17", "Jane Doe", "Shadow", "50",
                              "30", "1", "3"}));
  const std::string program = dir.path + "/ask";
  WriteBytes(program, "#!/bin/sh\nprintf 'Your name? '; read name; printf '%s' \"$name\" > '" +
                          dir.path + "/name'\nprintf 'Hello, %s!\\n' \"$name\"; read more\n");
  chmod(program.c_str(), 0755);
  const std::string config = dir.path + "/quibe-host.ini";
  WriteBytes(config, "[Functions]\n31 = " + program + "\n");
  SocketSession s({{"--dropfile", dropFile, "--config", config, "--system-dir", dir.path,
                    "--module", dir.path + "/QUIBE", "--", "-a"},
                   dir.path + "/stderr"});
  const VtermScreen& screen = s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 3);
  })) << ReadBytes(dir.path + "/stderr");
  EXPECT_TRUE(s.Commands().empty() || s.Commands().front().first != Will) << "negotiated";
  EXPECT_EQ(s.Transcript().find(std::string(1, '\xff') + '\xfb'), std::string::npos);
  EXPECT_NE(s.Transcript().find("Caf\xff Corner"), std::string::npos);  // as it is
  EXPECT_EQ(s.Transcript().find("Caf\xff\xff"), std::string::npos);

  s.Send("\r");  // list files: the program
  ASSERT_TRUE(s.WaitUntil([&] { return screen.Row(1) == "Your name?"; })) << screen.Screen();
  EXPECT_EQ(screen.Row(3), "") << "the list was not cleared";
  s.Send("Zed\r");  // Enter as CR alone, as a terminal sends it
  ASSERT_TRUE(s.WaitUntil([&] { return screen.Row(2) == "Hello, Zed!"; })) << screen.Screen();
  EXPECT_EQ(screen.Row(1), "Your name? Zed");  // echoed
  EXPECT_EQ(ReadBytes(dir.path + "/name"), "Zed");
  s.Send("\r");
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 3);
  })) << screen.Screen();
  s.HangUp();
  EXPECT_EQ(s.WaitForExit(GoneDeadline), 1);
}

// The DOOR32.SYS socket, and whatever else the BBS left open, reach no program the door
// starts: a mapped program finds only its standard input, output and error, and the shell's
// own copy of its script.
TEST(DoorSocket, AProgramTheDoorStartsGetsNeitherTheSocketNorAnyOtherDescriptor) {
  TempDir dir;
  BuildBoard(dir.path, SmallBoard);
  const std::string dropFile = dir.path + "/DOOR32.SYS";
  WriteBytes(dropFile, Lines({"2", "5", "115200", "Test BBS 1.0", "17", "Jane Doe", "Shadow", "50",
                              "30", "1", "3"}));
  const std::string program = dir.path + "/descriptors";
  const std::string listing = dir.path + "/listed";
  // The shell's own table, "number target" a line, listed by a child of its (in a subshell,
  // so that the shell keeps no copy of its output for the redirection).
  WriteBytes(program, "#!/bin/sh\n(find /proc/$$/fd -mindepth 1 -printf '%f %l\\n' > '" + listing +
                          ".part')\nmv '" + listing + ".part' '" + listing + "'\n");
  chmod(program.c_str(), 0755);
  const std::string config = dir.path + "/quibe-host.ini";
  WriteBytes(config, "[Functions]\n31 = " + program + "\n");
  SocketSession s({{"--dropfile", dropFile, "--config", config, "--system-dir", dir.path,
                    "--module", dir.path + "/QUIBE", "--log", dir.path + "/quibe.log", "--", "-a"},
                   dir.path + "/stderr"});
  const VtermScreen& screen = s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 3);
  })) << ReadBytes(dir.path + "/stderr");
  s.Send("\r");  // list files: the program
  ASSERT_TRUE(s.WaitUntil([&] { return !ReadBytes(listing).empty(); })) << screen.Screen();

  std::istringstream lines(ReadBytes(listing));
  std::set<int> numbers;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    const int number = std::stoi(line.substr(0, blank));
    const std::string target = line.substr(blank + 1);
    numbers.insert(number);
    EXPECT_TRUE(number <= 2 || target == program) << "inherited: " << line;
  }
  EXPECT_EQ(numbers.count(SocketSession::SocketHandle), 0u) << "the caller's socket";
  EXPECT_TRUE(numbers.count(0) == 1 && numbers.count(1) == 1 && numbers.count(2) == 1);
  ASSERT_TRUE(s.WaitUntil([&] {
    return screen.Row(24).find("(Space)") != std::string::npos && BarOn(screen, 3);
  })) << screen.Screen();
  s.HangUp();
  EXPECT_EQ(s.WaitForExit(GoneDeadline), 1);
}

class DoorDropFiles : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override { BuildBoard(dir.path, SmallBoard); }

  // utf8: the caller's terminal's character set, which the run is told or takes.
  std::unique_ptr<PtySession> Start(std::vector<std::string> arguments, bool utf8 = true) {
    PtySession::Launch launch;
    launch.utf8 = utf8;
    launch.arguments = {"--system-dir",      dir.path, "--module",
                        dir.path + "/QUIBE", "--log",  dir.path + "/quibe.log"};
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    launch.stderrPath = dir.path + "/stderr";
    return std::make_unique<PtySession>(launch);
  }

  std::string DoorSys(const char* node, const char* graphics) const {
    std::string text;
    for (int line = 1; line <= 52; ++line) {
      const std::string value = line == 1    ? "COM0:"
                                : line == 4  ? node
                                : line == 10 ? "John Smith"
                                : line == 15 ? "30"
                                : line == 19 ? "60"
                                : line == 20 ? graphics
                                : line == 21 ? "24"
                                             : "0";
      text += value + "\r\n";
    }
    const std::string path = dir.path + "/DOOR.SYS";
    WriteBytes(path, text);
    return path;
  }
};

TEST_F(DoorDropFiles, TheDropFileNamesTheNodeAndTheCaller) {
  auto session = Start({"--dropfile", DoorSys("4", "GR"), "--", "-a", "-u"}, false);
  ASSERT_TRUE(session->WaitForText(24, "(Space)")) << session->Screen();
  EXPECT_TRUE(FileExists(dir.path + "/USERDOES.4"));
  // The drop file's default character set is cp437: the frame goes out as bytes 0xC4.
  EXPECT_NE(session->Transcript().find("\xc4\xc4\xc4"), std::string::npos);
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
  EXPECT_NE(ReadBytes(dir.path + "/quibe.log")
                .find("\"node\":4,\"event\":\"start\",\"caller\":\"John Smith\"}"),
            std::string::npos);
}

TEST_F(DoorDropFiles, ACallerWithoutGraphicsIsRefusedAndOptionsOverrideTheFile) {
  auto refused = Start({"--dropfile", DoorSys("4", "NG")});
  ASSERT_TRUE(refused->WaitForText(1, "The Quibe requires an ANSI terminal.")) << refused->Screen();
  refused->Send("\r");
  EXPECT_EQ(refused->WaitForExit(10s), 0);

  // --node over the file's node; the explicit charset over the drop file's cp437.
  auto session =
      Start({"--dropfile", DoorSys("4", "GR"), "--node", "9", "--charset", "utf8", "--", "-u"});
  ASSERT_TRUE(session->WaitForText(24, "Select a group:")) << session->Screen();
  EXPECT_TRUE(FileExists(dir.path + "/USERDOES.9"));
  EXPECT_NE(session->Row(2).find("───"), std::string::npos) << session->Screen();
  session->Send("\x1b");
  EXPECT_EQ(session->WaitForExit(10s), 0);
}

TEST_F(DoorDropFiles, BadFilesStopTheStartWithStatus2AndTheFileAndLine) {
  const std::string door32 = dir.path + "/DOOR32.SYS";
  const std::string config = dir.path + "/quibe-host.ini";
  const struct {
    std::string name;
    std::string text;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {door32,
       Lines({"2", "5", "0", "BBS", "1", "A", "B", "10", "soon", "1", "1"}),
       {"--dropfile", door32},
       door32 + ":9: minutes left: 'soon'"},
      {door32,
       Lines({"2", "5", "0", "BBS", "1", "A", "B", "10", "20", "1", "1"}),
       {"--dropfile", door32},
       door32 + ":2: the socket handle 5 is no open socket"},
      {door32,
       "",
       {"--dropfile", dir.path + "/missing.sys"},
       "--dropfile: " + dir.path + "/missing.sys: No such file"},
      {config,
       "[Host]\nIdleTimeout = 5\n[Functions]\n32 = 'unclosed\n",
       {"--config", config},
       config + ":4: menu function 32: a single quote is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    WriteBytes(c.name, c.text);
    auto session = Start(c.arguments);
    EXPECT_EQ(session->WaitForExit(10s), 2);
    const std::string errors = ReadBytes(dir.path + "/stderr");
    EXPECT_NE(errors.find("quibe: " + c.message), std::string::npos) << errors;
    EXPECT_EQ(session->Modes().c_lflag, session->ModesAtStart().c_lflag);
  }
}

}  // namespace

}  // namespace quibe::testing
