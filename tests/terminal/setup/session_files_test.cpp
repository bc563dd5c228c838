// The drop file named on the command line, as a file and as the folder that holds it: every
// name the file form reads is found in the folder, and the folder prefers the forms in order.
#include "terminal/setup/session_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Ends every line with CR LF, the last one too.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string Door32 =
    Lines({"0", "-1", "0", "BBS", "1", "Jane Doe", "Shadow", "9", "9", "1", "5"});
const std::string DoorSys =
    Lines({"COM0:", "38400", "8", "4", "Y",  "Y",  "Y",        "Y",    "Y",  "John Smith",
           "Town",  "1",     "2", "X", "30", "12", "05/01/24", "3600", "60", "GR"});
const std::string DorInfo = Lines({"Board", "Sam", "Sysop", "COM1", "38400 BAUD,N,8,1", "0", "ANNA",
                                   "KARENINA", "Moscow", "1", "30", "25", "-1"});
const std::string Chain =
    Lines({"12",      "Shadow",  "Jane Doe", "",      "30", "F",     "0",     "05/01/24",
           "80",      "24",      "30",       "0",     "0",  "1",     "1",     "1500.00",
           "/bbs/g/", "/bbs/d/", "log.txt",  "38400", "1",  "Board", "Sam",   "36000",
           "120",     "0",       "0",        "0",     "0",  "8N1",   "38400", "7"});

TEST(SessionFiles, AFolderFindsEveryDropFileNameTheFileFormReads) {
  // Each text carries its own node, 5, 4 or 7, so a mixed-up form shows. For DORINFO the name
  // decides: a lone 0 means node 10, while several digits are read as hexadecimal, 10 giving 16
  // and 7FFF giving 32767, the largest node the 16-bit field here can hold.
  const struct {
    const char* name;
    const std::string& text;
    const char* caller;
    std::int16_t node;
  } cases[] = {
      {"DOOR32.SYS", Door32, "Shadow", 5},
      {"door32.sys", Door32, "Shadow", 5},
      {"DOOR.SYS", DoorSys, "John Smith", 4},
      {"Door.Sys", DoorSys, "John Smith", 4},
      {"DORINFO1.DEF", DorInfo, "ANNA KARENINA", 1},
      {"dorinfo9.def", DorInfo, "ANNA KARENINA", 9},
      {"DORINFO0.DEF", DorInfo, "ANNA KARENINA", 10},
      {"DORINFOa.DEF", DorInfo, "ANNA KARENINA", 11},
      {"DORINFOZ.DEF", DorInfo, "ANNA KARENINA", 35},
      {"DORINFO10.DEF", DorInfo, "ANNA KARENINA", 16},
      {"DORINFO7FFF.DEF", DorInfo, "ANNA KARENINA", 32767},
      {"DORINFO.DEF", DorInfo, "ANNA KARENINA", 1},  // no node in the name: the host's
      {"dorinfo.def", DorInfo, "ANNA KARENINA", 1},
      {"CHAIN.TXT", Chain, "Shadow", 7},
      {"chain.txt", Chain, "Shadow", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so that the folder form can find no file but this one.
    TempDir folder;
    const std::string path = folder.path + "/" + c.name;
    WriteBytes(path, c.text);
    for (const std::string& named : {path, folder.path, folder.path + "/"}) {
      SCOPED_TRACE(named);
      HostOptions options;
      options.dropFilePath = named;
      std::string error;
      EXPECT_TRUE(ApplySessionFiles(options, error)) << error;
      // Whichever way it was named, the option ends up holding the file's full path, without a
      // doubled slash when the folder was given with one.
      EXPECT_EQ(options.dropFilePath, path);
      EXPECT_EQ(options.callerName, c.caller);
      EXPECT_EQ(options.node, c.node);
    }
  }
}

TEST(SessionFiles, AFolderPrefersTheFormsInOrderAndOneNameOfAFormInByteOrder) {
  // Names are listed out of order on purpose, so the order of creation cannot explain the result.
  // Between forms the order is DOOR32, DOOR, DORINFO, CHAIN. Within one form bytes are compared,
  // and capitals sort before small letters: DORINFO1.DEF beats dorinfo0.def. The row with both
  // spellings of DOOR32.SYS needs a file system that tells case apart.
  const struct {
    std::vector<const char*> names;
    const char* taken;
  } cases[] = {
      {{"CHAIN.TXT", "DORINFO1.DEF", "DOOR.SYS", "DOOR32.SYS"}, "DOOR32.SYS"},
      {{"CHAIN.TXT", "DORINFO1.DEF", "DOOR.SYS"}, "DOOR.SYS"},
      {{"CHAIN.TXT", "DORINFO1.DEF"}, "DORINFO1.DEF"},
      {{"DORINFO2.DEF", "DORINFO1.DEF", "dorinfo0.def"}, "DORINFO1.DEF"},
      {{"door32.sys", "DOOR32.SYS"}, "DOOR32.SYS"},
      {{"NOTES.TXT", "DORINFO.TXT", "chain.txt"}, "chain.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    TempDir folder;
    for (const char* name : c.names) {
      // The content must fit the name, for the chosen file is also parsed. NOTES.TXT and
      // DORINFO.TXT fall through to a valid DORINFO text, yet must be passed over for their names.
      const std::string upper = common::UpperAscii(name);
      WriteBytes(folder.path + "/" + name, upper.rfind("DOOR32", 0) == 0  ? Door32
                                           : upper.rfind("DOOR.", 0) == 0 ? DoorSys
                                           : upper.rfind("CHAIN", 0) == 0 ? Chain
                                                                          : DorInfo);
    }
    HostOptions options;
    options.dropFilePath = folder.path;
    std::string error;
    ASSERT_TRUE(ApplySessionFiles(options, error)) << error;
    EXPECT_EQ(options.dropFilePath, folder.path + "/" + c.taken);
  }
}

TEST(SessionFiles, AFolderWithoutADropFileIsNamedWithTheFormsItLooksFor) {
  TempDir folder;
  // Each file holds a good DOOR32 text under a wrong name or extension, so the refusal shows that
  // the folder is searched by name and not by content.
  for (const char* name : {"DOOR32.TXT", "DORINFO1.TXT", "CHAIN.SYS", "DROP.TXT"}) {
    WriteBytes(folder.path + "/" + name, Door32);
  }
  HostOptions options;
  options.dropFilePath = folder.path;
  std::string error;
  EXPECT_FALSE(ApplySessionFiles(options, error));
  EXPECT_EQ(error, "--dropfile: " + folder.path +
                       ": no drop file in the folder (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or "
                       "CHAIN.TXT)");
}

}  // namespace
}  // namespace quibe::terminal
