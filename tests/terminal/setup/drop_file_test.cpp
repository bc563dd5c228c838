// Drop files from small fixtures: each form, CR LF and LF, told apart by name and by
// content, and the malformed ones named by line.
#include "terminal/setup/drop_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace quibe::terminal {

namespace {

// Every line gets the ending, the last one too, so {"2", "5"} becomes "2\r\n5\r\n" and an empty
// list becomes an empty text.
std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Tests change these by line number, counted from 1: 1 comm type, 2 handle, 3 speed, 6 real name,
// 7 alias, 8 level, 9 minutes left, 10 emulation, 11 node. Keep the order when editing, or the
// expected values and error lines below no longer match.
const std::vector<std::string> Door32 = {
    "2", "5", "115200", "Mystic BBS 1.12 A48", "17", "Jane Doe", "Shadow", "50", "42", "1", "3"};

// The 52-line DOOR.SYS; the first 31 lines are the older form.
const std::vector<std::string> DoorSys52 = {"COM0:",
                                            "115200",
                                            "8",
                                            "4",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "Y",
                                            "John Smith",
                                            "Springfield, USA",
                                            "555-1234",
                                            "555-5678",
                                            "SECRET",
                                            "30",
                                            "12",
                                            "05/01/24",
                                            "3600",
                                            "60",
                                            "GR",
                                            "24",
                                            "N",
                                            "1,2,3",
                                            "1",
                                            "12/31/99",
                                            "17",
                                            "Z",
                                            "0",
                                            "0",
                                            "0",
                                            "9999",
                                            "01/01/80",
                                            "C:\\BBS\\",
                                            "C:\\BBS\\MSGS\\",
                                            "Sysop",
                                            "Smitty",
                                            "00:05",
                                            "Y",
                                            "N",
                                            "Y",
                                            "7",
                                            "0",
                                            "05/01/24",
                                            "12:00",
                                            "12:30",
                                            "9999",
                                            "0",
                                            "0",
                                            "0",
                                            "Comment",
                                            "0",
                                            "100",
                                            "0"};

// The lines the tests rely on are 5 for the speed, 7 and 8 for the caller's two names, 10 for
// ANSI, 11 for the level and 12 for the minutes. No line holds the node, which has to come from
// the file's name.
const std::vector<std::string> DorInfo = {"Shadow Board",
                                          "Sam",
                                          "Sysop",
                                          "COM1",
                                          "38400 BAUD,N,8,1",
                                          "0",
                                          "ANNA",
                                          "KARENINA",
                                          "Moscow",
                                          "1",
                                          "80",
                                          "25",
                                          "-1"};

// WWIV's CHAIN.TXT as Mystic writes it: 32 lines, the node last.
const std::vector<std::string> Chain = {"12",
                                        "Shadow",
                                        "Jane Doe",
                                        "",
                                        "30",
                                        "F",
                                        "0",
                                        "05/01/24",
                                        "80",
                                        "24",
                                        "55",
                                        "0",
                                        "0",
                                        "1",
                                        "1",
                                        "2730.50",
                                        "/bbs/gfiles/",
                                        "/bbs/data/",
                                        "20240501.log",
                                        "38400",
                                        "1",
                                        "Shadow Board",
                                        "Sam",
                                        "36000",
                                        "120",
                                        "0",
                                        "0",
                                        "0",
                                        "0",
                                        "8N1",
                                        "38400",
                                        "4"};

// Takes the lines by value, so the shared fixtures stay unchanged and calls can be nested to alter
// several lines. The number counts from 1, as in the reader's error reports: With(Door32, 7, "")
// empties lines[6], the alias. It must lie between 1 and the number of lines, as nothing checks it
// here.
std::vector<std::string> With(std::vector<std::string> lines, std::size_t number,
                              std::string value) {
  lines[number - 1] = std::move(value);
  return lines;
}

// Cuts a fixture short to imitate an older or truncated file; First(DorInfo, 12) loses only the
// final "-1". The count must not exceed the number of lines, or the end iterator would pass the
// end of the vector.
std::vector<std::string> First(const std::vector<std::string>& lines, std::size_t count) {
  return {lines.begin(), lines.begin() + static_cast<long>(count)};
}

TEST(DropFile, ReadsDoor32Sys) {
  // Both line endings must give the same values. A carriage return left on a line would spoil the
  // alias and the numbers.
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    const DropFileResult r = ReadDropFile("/bbs/temp/node3/door32.sys", Lines(Door32, end));
    // An assertion, not an expectation: the fields below mean something only after a successful
    // read, and the line and error say why it failed.
    ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
    EXPECT_EQ(r.file.kind, DropFileKind::Door32Sys);
    EXPECT_EQ(r.file.commType, 2);
    EXPECT_EQ(r.file.handle, 5);
    EXPECT_TRUE(r.file.GivesSocket());
    EXPECT_EQ(r.file.node, 3);
    EXPECT_EQ(r.file.level, 50);
    EXPECT_EQ(r.file.minutesLeft, 42);
    EXPECT_TRUE(r.file.ansi);
    EXPECT_EQ(r.file.callerName, "Shadow");
  }
  // No alias: the real name. Comm type 0, or a handle of 0 or -1: no socket.
  EXPECT_EQ(ReadDropFile("DOOR32.SYS", Lines(With(Door32, 7, ""))).file.callerName, "Jane Doe");
  // Each of these three changes one value in a fixture that does give a socket (type 2, handle 5),
  // so each value is enough by itself to rule the socket out.
  EXPECT_FALSE(ReadDropFile("DOOR32.SYS", Lines(With(Door32, 1, "0"))).file.GivesSocket());
  EXPECT_FALSE(ReadDropFile("DOOR32.SYS", Lines(With(Door32, 2, "0"))).file.GivesSocket());
  EXPECT_FALSE(ReadDropFile("DOOR32.SYS", Lines(With(Door32, 2, "-1"))).file.GivesSocket());
}

// Values past the usual few count too: 9 is ANSI like 1, and only 0 turns it off. An empty
// emulation line is an error instead, as the table of malformed files shows.
TEST(DropFile, Door32EmulationAboveZeroIsAnsi) {
  const struct {
    const char* emulation;
    bool ansi;
  } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"3", true}, {"4", true}, {"9", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulation);
    const DropFileResult r = ReadDropFile("DOOR32.SYS", Lines(With(Door32, 10, c.emulation)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.ansi, c.ansi);
  }
}

TEST(DropFile, ReadsBothFormsOfDoorSys) {
  // The values checked here stand within the first 31 lines (node on 4, name on 10, level on 15,
  // minutes on 19, graphics on 20), so both lengths must give the same result.
  for (std::size_t count : {52u, 31u}) {
    SCOPED_TRACE(count);
    const DropFileResult r = ReadDropFile("DOOR.SYS", Lines(First(DoorSys52, count)));
    ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
    EXPECT_EQ(r.file.kind, DropFileKind::DoorSys);
    EXPECT_EQ(r.file.node, 4);
    EXPECT_EQ(r.file.callerName, "John Smith");
    EXPECT_EQ(r.file.level, 30);
    EXPECT_EQ(r.file.minutesLeft, 60);
    EXPECT_TRUE(r.file.ansi);
    EXPECT_FALSE(r.file.GivesSocket());
  }
  // NG and 7E mean no ANSI, and NG does so in small letters too. RIP counts as ANSI although it is
  // not GR. An empty line is refused, as the malformed table shows.
  const struct {
    const char* graphics;
    bool ansi;
  } cases[] = {{"GR", true}, {"NG", false}, {"7E", false}, {"ng", false}, {"RIP", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.graphics);
    EXPECT_EQ(ReadDropFile("door.sys", Lines(With(DoorSys52, 20, c.graphics))).file.ansi, c.ansi);
  }
}

// The date becomes one number, year * 10000 + month * 100 + day, so 05/01/24 gives 2024 * 10000 +
// 500 + 1 = 20240501. Two-digit years fall in either century: 85 is 1985, 27 is 2027. A month of
// 13, a day of 32, a three-digit year or a missing part gives 0, which stands for no date.
TEST(DropFile, DoorSysGivesTheLastCallDateWhenItIsOne) {
  const struct {
    const char* line;
    int date;
  } cases[] = {{"05/01/24", 20240501},
               {"12-31-1999", 19991231},
               {"01/15/85", 19850115},
               {"1/2/27", 20270102},
               {"13/01/26", 0},
               {"12/32/26", 0},
               {"", 0},
               {"yesterday", 0},
               {"12/01/261", 0},
               {"12/01", 0},
               {"//", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const DropFileResult r = ReadDropFile("DOOR.SYS", Lines(With(DoorSys52, 17, c.line)));
    ASSERT_TRUE(r.ok) << r.error;  // a date that is none costs the session nothing
    EXPECT_EQ(r.file.lastCallDate, c.date);
  }
  // The DOOR32.SYS fixture has no line for a last call, so the field keeps its value for no date.
  EXPECT_EQ(ReadDropFile("DOOR32.SYS", Lines(Door32)).file.lastCallDate, 0);
}

TEST(DropFile, ReadsDorInfoWithTheNodeFromItsName) {
  const DropFileResult r = ReadDropFile("/bbs/DORINFO7.DEF", Lines(DorInfo, "\n"));
  ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
  EXPECT_EQ(r.file.kind, DropFileKind::DorInfo);
  EXPECT_EQ(r.file.node, 7);
  EXPECT_EQ(r.file.callerName, "ANNA KARENINA");
  EXPECT_EQ(r.file.level, 80);
  EXPECT_EQ(r.file.minutesLeft, 25);
  EXPECT_TRUE(r.file.ansi);
  EXPECT_FALSE(ReadDropFile("DORINFO1.DEF", Lines(With(DorInfo, 10, "0"))).file.ansi);
  // Without a digit in the name, or without the last line, the rest still serves.
  const DropFileResult plain = ReadDropFile("dorinfo.def", Lines(First(DorInfo, 12)));
  ASSERT_TRUE(plain.ok) << plain.error;
  // A missing node is an empty optional rather than 0 or a guessed 1, so users of the result can
  // tell that the file gave none.
  EXPECT_FALSE(plain.file.node.has_value());
}

TEST(DropFile, TheCallersLineSpeedFromEachForm) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    // Zero covers a speed given as 0, one that is no number and one whose line is missing. None of
    // these makes the read fail, as the assertion in the loop requires. For DORINFO the number is
    // taken from the front of the line, so "38400 BAUD,N,8,1" gives 38400.
    std::uint32_t bitsPerSecond;
  } cases[] = {
      {"DOOR32.SYS", Door32, 115200},
      {"DOOR32.SYS", With(Door32, 3, "0"), 0},  // a local caller
      {"DOOR32.SYS", With(Door32, 3, "fast"), 0},
      {"DOOR.SYS", DoorSys52, 115200},
      {"DOOR.SYS", With(DoorSys52, 2, "2400"), 2400},
      {"DORINFO1.DEF", DorInfo, 38400},
      {"DORINFO1.DEF", With(DorInfo, 5, "0 BAUD,N,8,1"), 0},
      {"CHAIN.TXT", Chain, 38400},
      {"CHAIN.TXT", First(Chain, 16), 0},  // a file that ends before the line
  };
  for (const auto& c : cases) {
    const DropFileResult read = ReadDropFile(c.name, Lines(c.lines));
    ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
    EXPECT_EQ(read.file.bitsPerSecond, c.bitsPerSecond) << c.name << " " << Lines(c.lines);
  }
}

// One character after DORINFO is read by its case: digits 1 to 9 as they are, 0 as 10, small
// letters from a = 11 to z = 36, capitals from A = 10 to Z = 35. Several characters are
// hexadecimal, so 10 is 16 and 7FFF is 7 * 4096 + 15 * 256 + 15 * 16 + 15 = 32767. The values 0000
// and 8000 (32768) fall outside the range and give no node. Matching the name must therefore
// ignore case without losing the case of that one letter.
TEST(DropFile, DorInfoNodesInEveryFormPackagesWrite) {
  const struct {
    const char* name;
    int node;  // 0: none
  } cases[] = {
      {"DORINFO1.DEF", 1},
      {"dorinfo9.def", 9},
      {"DORINFO0.DEF", 10},  // ENiGMA: 0 is 10
      {"DORINFOa.DEF", 11},
      {"DORINFOz.DEF", 36},  // ENiGMA: a is 11
      {"DORINFOA.DEF", 10},
      {"DORINFOF.DEF", 15},  // Synchronet: hex
      {"DORINFO10.DEF", 16},
      {"DORINFO7FFF.DEF", 32767},  // Synchronet: beyond F
      {"DORINFOG.DEF", 16},
      {"DORINFOZ.DEF", 35},  // letters go on
      {"/bbs/node4/DORINFO4.DEF", 4},
      {"DORINFO.DEF", 0},
      {"DORINFO-.DEF", 0},
      {"DORINFO0000.DEF", 0},
      {"DORINFO8000.DEF", 0},
      {"DORINFO1g.DEF", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DropFileResult r = ReadDropFile(c.name, Lines(DorInfo));
    ASSERT_TRUE(r.ok) << r.error;
    // A suffix that gives no node costs only the node; the file is still recognised by its name
    // and read.
    EXPECT_EQ(r.file.kind, DropFileKind::DorInfo);
    if (c.node == 0) {
      // The node is read for the message only when the expectation fails, which is when there is
      // one, so an empty optional is never dereferenced.
      EXPECT_FALSE(r.file.node.has_value()) << *r.file.node;
    } else {
      EXPECT_EQ(r.file.node, c.node);
    }
  }
}

TEST(DropFile, ReadsChainTxt) {
  const DropFileResult r = ReadDropFile("/bbs/temp4/chain.txt", Lines(Chain, "\n"));
  ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
  EXPECT_EQ(r.file.kind, DropFileKind::ChainTxt);
  EXPECT_EQ(r.file.node, 4);
  EXPECT_EQ(r.file.callerName, "Shadow");
  EXPECT_EQ(r.file.level, 55);
  // 2730.5 / 60 is about 45.5, and part minutes are dropped. For the same reason 59 seconds,
  // below, leave 0 minutes.
  EXPECT_EQ(r.file.minutesLeft, 45);  // 2730.5 seconds
  EXPECT_TRUE(r.file.ansi);
  EXPECT_FALSE(r.file.GivesSocket());
  EXPECT_FALSE(ReadDropFile("CHAIN.TXT", Lines(With(Chain, 14, "0"))).file.ansi);
  EXPECT_EQ(ReadDropFile("CHAIN.TXT", Lines(With(Chain, 16, "59"))).file.minutesLeft, 0);
  EXPECT_EQ(ReadDropFile("CHAIN.TXT", Lines(With(Chain, 2, ""))).file.callerName, "Jane Doe");
  // The older 31-line form has no node; a node line that is no number is passed over.
  for (const auto& lines : {First(Chain, 31), First(Chain, 16), With(Chain, 32, "x")}) {
    // Sixteen lines are the shortest of these forms, ending with the time left; fifteen are
    // refused in the malformed table. A bad node line is ignored here, whereas in DOOR32.SYS and
    // DOOR.SYS it is an error.
    const DropFileResult older = ReadDropFile("CHAIN.TXT", Lines(lines));
    ASSERT_TRUE(older.ok) << older.error;
    EXPECT_FALSE(older.file.node.has_value());
    EXPECT_EQ(older.file.level, 55);
  }
}

TEST(DropFile, ContentTellsTheFormUnderAnyOtherName) {
  // The name node1.drop belongs to no known form, so the kind can come only from the lines
  // themselves.
  EXPECT_EQ(ReadDropFile("node1.drop", Lines(Door32)).file.kind, DropFileKind::Door32Sys);
  EXPECT_EQ(ReadDropFile("node1.drop", Lines(DoorSys52)).file.kind, DropFileKind::DoorSys);
  const DropFileResult dorInfo = ReadDropFile("node1.drop", Lines(DorInfo));
  ASSERT_TRUE(dorInfo.ok) << dorInfo.error;
  EXPECT_EQ(dorInfo.file.kind, DropFileKind::DorInfo);
  const DropFileResult unknown = ReadDropFile("node1.drop", "hello\nworld\n");
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.error.find("not a drop file"), std::string::npos);
}

TEST(DropFile, TheNameTellsTheFormAndAFolderIsChosenFrom) {
  const struct {
    const char* name;
    // Empty when the name tells nothing. The whole last part of the path has to match, without
    // regard to case, so extra text before or after it, as in XDOOR.SYS or DOOR32.SYS.OLD, gives
    // no kind.
    std::optional<DropFileKind> kind;
  } names[] = {
      {"DOOR32.SYS", DropFileKind::Door32Sys},
      {"/bbs/node1/door32.sys", DropFileKind::Door32Sys},
      {"Door.Sys", DropFileKind::DoorSys},
      {"DORINFO1.DEF", DropFileKind::DorInfo},
      {"dorinfo10.def", DropFileKind::DorInfo},
      {"DORINFO.DEF", DropFileKind::DorInfo},
      {"chain.txt", DropFileKind::ChainTxt},
      {"DOOR32.SYS.OLD", std::nullopt},
      {"XDOOR.SYS", std::nullopt},
      {"DORINFO1.TXT", std::nullopt},
      {"DORINFO", std::nullopt},
      {"/bbs/DORINFO1.DEF/drop.txt", std::nullopt},  // the folder's name is not the file's
      {"CHAIN.SYS", std::nullopt},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DropFileKindOfName(c.name), c.kind);
  }
  const struct {
    std::vector<std::string> names;
    // The form decides first, not the order of the listing: the first folder names its files in
    // the reverse of the preferred order and DOOR32.SYS still wins. Among several DORINFO files, 2
    // comes before 9 and the capital spelling before the small one, although the small one is
    // listed first. The name is returned as the folder spells it.
    std::optional<std::string> chosen;
  } folders[] = {
      {{".", "..", "chain.txt", "DORINFO3.DEF", "door.sys", "DOOR32.SYS"}, "DOOR32.SYS"},
      {{"dorinfo2.def", "DORINFO2.DEF", "DORINFO9.DEF"}, "DORINFO2.DEF"},
      {{"notes.txt", "CHAIN.TXT"}, "CHAIN.TXT"},
      {{".", "..", "notes.txt"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : folders) {
    EXPECT_EQ(ChooseDropFile(c.names), c.chosen);
  }
  // The same preference as in the choice above, given as fixed names, with node 1 standing for the
  // DORINFO files.
  EXPECT_EQ(UsualDropFileNames(),
            (std::vector<std::string>{"DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF", "CHAIN.TXT"}));
}

TEST(DropFile, EndOfFileMarkAndBlanksAreDropped) {
  const std::string text = Lines(With(With(Door32, 9, "  42 \t"), 7, " Shadow  ")) + "\x1a";
  const DropFileResult r = ReadDropFile("DOOR32.SYS", text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.minutesLeft, 42);
  EXPECT_EQ(r.file.callerName, "Shadow");
}

TEST(DropFile, MalformedFilesNameTheLine) {
  const struct {
    const char* name;
    std::string text;
    std::size_t line;
    // Only a part of the message, so its other wording may change. Where the quoted value is
    // included, as in '4x', it must stay in the message. That row also shows that a number
    // followed by other text is refused, not read as 4.
    const char* error;
  } cases[] = {
      {"DOOR32.SYS", Lines(First(Door32, 9)), 10, "ends before line 11"},
      {"DOOR32.SYS", "", 1, "ends before line 11"},
      {"DOOR32.SYS", Lines(With(Door32, 1, "3")), 1, "comm type"},
      {"DOOR32.SYS", Lines(With(Door32, 2, "five")), 2, "comm handle"},
      {"DOOR32.SYS", Lines(With(Door32, 8, "-5")), 8, "security level"},
      {"DOOR32.SYS", Lines(With(Door32, 8, "70000")), 8, "security level"},
      {"DOOR32.SYS", Lines(With(Door32, 9, "4x")), 9, "minutes left: '4x'"},
      {"DOOR32.SYS", Lines(With(Door32, 10, "")), 10, "emulation"},
      {"DOOR32.SYS", Lines(With(Door32, 11, "0")), 11, "node"},
      {"DOOR.SYS", Lines(First(DoorSys52, 19)), 20, "DOOR.SYS has 31 or 52 lines"},
      {"DOOR.SYS", Lines(With(DoorSys52, 4, "x")), 4, "node"},
      {"DOOR.SYS", Lines(With(DoorSys52, 19, "")), 19, "minutes left"},
      {"DOOR.SYS", Lines(With(DoorSys52, 20, "")), 20, "graphics"},
      {"DORINFO1.DEF", Lines(First(DorInfo, 11)), 12, "ends before line 12"},
      {"DORINFO1.DEF", Lines(With(DorInfo, 11, "lots")), 11, "security level"},
      {"CHAIN.TXT", Lines(First(Chain, 15)), 16, "CHAIN.TXT has 31 or 32 lines"},
      {"CHAIN.TXT", Lines(With(Chain, 11, "-1")), 11, "security level"},
      {"CHAIN.TXT", Lines(With(Chain, 14, "2")), 14, "ANSI"},
      {"CHAIN.TXT", Lines(With(Chain, 16, "soon")), 16, "seconds left: 'soon'"},
      {"CHAIN.TXT", Lines(With(Chain, 16, "-60")), 16, "seconds left"},
      {"CHAIN.TXT", Lines(With(Chain, 16, "")), 16, "seconds left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const DropFileResult r = ReadDropFile(c.name, c.text);
    EXPECT_FALSE(r.ok);
    // Many rows differ from a good fixture in one line, so a wrong number here points to a reader
    // that has slipped by a line or stopped at another field.
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

}  // namespace

}  // namespace quibe::terminal
