/*
 * Checks how ReadString, ReadInt and ReadBool find a key in a settings file and turn its value
 * into a result. A table holds the file text, the key asked for, the default and the expected
 * outcome, and one loop writes each file and calls the function that fits the row. A status of 0
 * means the result came from the file, and -1 means the default was stored. The remaining tests
 * cover an absent file, texts cut to the buffer, and reads made out of file order.
 */
#include "support/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/scripted_host.h"

namespace quibe {
namespace {

using testing::ScriptedHost;
using testing::WriteBytes;

// Selects the read function for a row, and with it how the default and expected texts are
// understood.
enum class ReadKind { String, Int, Bool };

// Default and expected result are kept as text so that one table serves all three result types;
// the loop converts them.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;  // nullptr: only keys before the first section
  const char* key;
  ReadKind kind;
  std::string defaultValue;  // text, number or 0/1 by kind
  std::int16_t status;
  std::string expected;  // what the result holds afterwards, written the same way
};

// \"Data=\" and 249 x's make 254 characters, exactly the first piece of a long line. \"Tail=9\"
// therefore starts the second piece and is found as a key. With the 40 blanks the line has 300
// characters.
const std::string LongLine = "Data=" + std::string(249, 'x') + "Tail=9" + std::string(40, ' ');
// Zeros followed by a 7 would read as 7 if the whole value were kept, so a result of 0 proves the
// cut.
const std::string ManyZeros(85, '0');

// In each row with status 0 the default differs from the expected result, so a stored default
// cannot pass for a value read. A key that is present but has no usable value is treated
// differently by each type: ReadInt stores 0 with status 0, ReadString stores the empty text with
// status 0, and ReadBool stores the default with status -1. Only the first section with the asked
// name is searched, and in it the first matching key counts.
const ReadCase ReadCases[] = {
    {"blanks round the equals sign", "[Colors]\nBracket = 4\n", "Colors", "Bracket", ReadKind::Int,
     "99", 0, "4"},
    {"indented key line", "[Colors]\n  Bracket=4\n", "Colors", "Bracket", ReadKind::Int, "99", 0,
     "4"},
    {"remark after a number", "[Colors]\nBracket=4 ; red\n", "Colors", "Bracket", ReadKind::Int,
     "99", 0, "4"},
    {"remark is part of a text", "[Colors]\nBracket=4 ; red\n", "Colors", "Bracket",
     ReadKind::String, "none", 0, "4 ; red"},
    {"value trimmed, inner blanks and quotes kept", "[List]\nData=\t \"a  b\" \t\n", "List", "Data",
     ReadKind::String, "none", 0, "\"a  b\""},
    {"longer key is another key", "[Colors]\nBracketColour=4\n", "Colors", "Bracket", ReadKind::Int,
     "99", -1, "99"},
    {"key alone gives 0 to ReadInt", "[Colors]\nBracketColour=4\nBracket\n", "Colors", "Bracket",
     ReadKind::Int, "99", 0, "0"},
    {"key alone keeps ReadBool's default", "[Colors]\nBracket\n", "Colors", "Bracket",
     ReadKind::Bool, "1", -1, "1"},
    {"key alone is the empty text", "[Colors]\nBracket  \n", "Colors", "Bracket", ReadKind::String,
     "none", 0, ""},
    {"nothing after the equals sign gives 0", "[Colors]\nBracket=\n", "Colors", "Bracket",
     ReadKind::Int, "99", 0, "0"},
    {"first key wins", "[Colors]\nBracket=4\nBracket=5\n", "Colors", "Bracket", ReadKind::Int, "99",
     0, "4"},
    {"indented section head starts nothing", " [Colors]\nBracket=4\n", "Colors", "Bracket",
     ReadKind::Int, "99", -1, "99"},
    {"remark after the section head", "[Colors] ; the row colours\nBracket=4\n", "Colors",
     "Bracket", ReadKind::Int, "99", 0, "4"},
    {"blanks inside the brackets", "[ Colors ]\nBracket=4\n", "Colors", "Bracket", ReadKind::Int,
     "99", -1, "99"},
    {"longer section name", "[ColorsTwo]\nBracket=4\n", "Colors", "Bracket", ReadKind::Int, "99",
     -1, "99"},
    {"second section of the name is never read", "[Colors]\nDigits=3\n[Colors]\nBracket=4\n",
     "Colors", "Bracket", ReadKind::Int, "99", -1, "99"},
    {"key after the next section line", "[Colors]\nDigits=3\n[List]\nBracket=4\n", "Colors",
     "Bracket", ReadKind::Int, "99", -1, "99"},
    {"indented or unclosed bracket lines do not end a section",
     "[Colors]\n  [List]\n[List\nBracket=4\n", "Colors", "Bracket", ReadKind::Int, "99", 0, "4"},
    {"missing section", "[List]\nBracket=4\n", "Colors", "Bracket", ReadKind::Int, "99", -1, "99"},
    {"last line without line end", "[Colors]\nBracket=4", "Colors", "Bracket", ReadKind::Int, "99",
     0, "4"},
    {"names ignore letter case", "[COLORS]\nbracket=4\n", "Colors", "Bracket", ReadKind::Int, "99",
     0, "4"},
    {"CR LF line ends", "[Colors]\r\nBracket = 4\r\n", "Colors", "Bracket", ReadKind::Int, "99", 0,
     "4"},
    {"CR LF text value", "[List]\r\nData= a b \r\n", "List", "Data", ReadKind::String, "none", 0,
     "a b"},
    {"CR LF key alone", "[List]\r\nData\r\n", "List", "Data", ReadKind::String, "none", 0, ""},
    {"no section finds keys before the first section", "Top=1\n[Colors]\nBracket=4\n", nullptr,
     "Top", ReadKind::Int, "99", 0, "1"},
    {"no section stops at the first section line", "Top=1\n[Colors]\nBracket=4\n", nullptr,
     "Bracket", ReadKind::Int, "99", -1, "99"},
    {"300-character line: first piece of 254", "[List]\n" + LongLine + "\n", "List", "Data",
     ReadKind::String, "none", 0, std::string(249, 'x')},
    {"300-character line: the rest is a line of its own", "[List]\n" + LongLine + "\n", "List",
     "Tail", ReadKind::Int, "99", 0, "9"},

    {"number with sign and trailing text", "[S]\nK=-12abc\n", "S", "K", ReadKind::Int, "99", 0,
     "-12"},
    {"plus sign", "[S]\nK=+7\n", "S", "K", ReadKind::Int, "99", 0, "7"},
    {"no number gives 0", "[S]\nK=red\n", "S", "K", ReadKind::Int, "99", 0, "0"},
    {"largest 16-bit number", "[S]\nK=32767\n", "S", "K", ReadKind::Int, "99", 0, "32767"},
    {"too large saturates", "[S]\nK=40000\n", "S", "K", ReadKind::Int, "99", 0, "32767"},
    {"too small saturates", "[S]\nK=-40000\n", "S", "K", ReadKind::Int, "99", 0, "-32768"},
    // The 80-character work buffer keeps 79 of the zeros; the 7 is cut off.
    {"number cut by the work buffer", "[S]\nK=" + ManyZeros + "7\n", "S", "K", ReadKind::Int, "99",
     0, "0"},

    {"True", "[S]\nK=True\n", "S", "K", ReadKind::Bool, "0", 0, "1"},
    {"true in small letters", "[S]\nK=true\n", "S", "K", ReadKind::Bool, "0", 0, "1"},
    {"1", "[S]\nK=1\n", "S", "K", ReadKind::Bool, "0", 0, "1"},
    {"10 starts with 1", "[S]\nK=10\n", "S", "K", ReadKind::Bool, "0", 0, "1"},
    {"Truest starts with True", "[S]\nK=Truest\n", "S", "K", ReadKind::Bool, "0", 0, "1"},
    {"False", "[S]\nK=False\n", "S", "K", ReadKind::Bool, "1", 0, "0"},
    {"FALSE", "[S]\nK=FALSE\n", "S", "K", ReadKind::Bool, "1", 0, "0"},
    {"0", "[S]\nK=0\n", "S", "K", ReadKind::Bool, "1", 0, "0"},
    {"0x starts with 0", "[S]\nK=0x\n", "S", "K", ReadKind::Bool, "1", 0, "0"},
    {"Yes keeps the default", "[S]\nK=Yes\n", "S", "K", ReadKind::Bool, "1", -1, "1"},
    {"Tru keeps the default", "[S]\nK=Tru\n", "S", "K", ReadKind::Bool, "0", -1, "0"},
    {"empty keeps the default", "[S]\nK=\n", "S", "K", ReadKind::Bool, "1", -1, "1"},
};

// The rows share one SettingsFile and one path that is rewritten each time, so anything kept from
// an earlier file would show up as a wrong result in a later row.
TEST(SettingsFileTest, ReadsFollowTheFileRules) {
  ScriptedHost host;
  SettingsFile settings{};
  const std::string path = host.PathOf("case.ini");
  for (const ReadCase& c : ReadCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.file);
    std::string got;
    std::int16_t status = 0;
    switch (c.kind) {
      case ReadKind::String: {
        // The longest piece has 254 characters, and the closing zero makes 255. Starting from
        // \"junk\" reveals a read that stores nothing.
        char result[255] = "junk";  // room for a whole line piece
        status = ReadString(host, settings, path.c_str(), c.section, c.key, result,
                            c.defaultValue.c_str());
        got = result;
        break;
      }
      case ReadKind::Int: {
        // Neither a default nor an expected value in the table, so an untouched result fails.
        std::int16_t result = 12345;
        status = ReadInt(host, settings, path.c_str(), c.section, c.key, result,
                         static_cast<std::int16_t>(std::stoi(c.defaultValue)));
        got = std::to_string(result);
        break;
      }
      case ReadKind::Bool: {
        // Neither 0 nor 1, so a read that leaves the flag alone is noticed.
        std::uint8_t result = 9;
        status = ReadBool(host, settings, path.c_str(), c.section, c.key, result,
                          static_cast<std::uint8_t>(std::stoi(c.defaultValue)));
        // The byte is promoted to int here, so a flag of 1 becomes the text \"1\" and not a
        // control character.
        got = std::to_string(result);
        break;
      }
    }
    // Checked apart from the result because the same value can come with either status: \"K=0\"
    // gives 0 with status 0, while \"K=Tru\" gives the default 0 with status -1.
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(got, c.expected);
  }
}

// With no file to open, each function still has to fill its result. The starting values differ
// from the defaults, so the checks at the end show that the defaults were really stored.
TEST(SettingsFileTest, MissingFileKeepsEveryDefault) {
  ScriptedHost host;
  SettingsFile settings{};
  const std::string path = host.PathOf("absent.ini");
  char text[16] = "junk";
  std::int16_t number = 0;
  std::uint8_t flag = 0;
  EXPECT_EQ(ReadString(host, settings, path.c_str(), "List", "Data", text, "keep"), -1);
  EXPECT_EQ(ReadInt(host, settings, path.c_str(), "Colors", "Bracket", number, 4), -1);
  EXPECT_EQ(ReadBool(host, settings, path.c_str(), "List", "NoParam", flag, 1), -1);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(number, 4);
  EXPECT_EQ(flag, 1);
}

// No size is passed in these calls: ReadString takes it from the array it is given, here 128 and
// then 5.
TEST(SettingsFileTest, TextsLongerThanTheBufferAreCut) {
  ScriptedHost host;
  SettingsFile settings{};
  const std::string path = host.PathOf("long.ini");
  // 200 characters in all. The first 127 are the 120 a's and 7 of the b's, so the cut falls after
  // the change of letter and a wrong length is visible.
  const std::string value = std::string(120, 'a') + std::string(80, 'b');
  WriteBytes(path, "[List]\nData=" + value + "\n");

  char data[128];
  EXPECT_EQ(ReadString(host, settings, path.c_str(), "List", "Data", data, ""), 0);
  EXPECT_EQ(std::string(data), value.substr(0, 127));

  // The default is cut as well, and a missing key leaves it cut.
  char small[5];
  EXPECT_EQ(ReadString(host, settings, path.c_str(), "List", "Missing", small, "abcdefgh"), -1);
  EXPECT_STREQ(small, "abcd");
  // Cutting a value does not change the status: it is 0 although 196 of the 200 characters are
  // lost. The earlier \"abcd\" must be replaced.
  EXPECT_EQ(ReadString(host, settings, path.c_str(), "List", "Data", small, ""), 0);
  EXPECT_STREQ(small, "aaaa");
}

TEST(SettingsFileTest, EveryReadStandsAlone) {
  // Reads in any order find their keys: each one searches the file from the top.
  ScriptedHost host;
  SettingsFile settings{};
  const std::string path = host.PathOf("order.ini");
  // Function stands in two sections with different numbers, so a match in the wrong section would
  // give 40 for 50 or the reverse.
  WriteBytes(path, "[Send]\nFunction=40\n[Colors]\nDigits=9\n[Keyword]\nFunction=50\n");
  std::int16_t number = 0;
  EXPECT_EQ(ReadInt(host, settings, path.c_str(), "Keyword", "Function", number, 0), 0);
  EXPECT_EQ(number, 50);
  // Send lies above the Keyword section just read. A search that went on from the last position
  // would miss it.
  EXPECT_EQ(ReadInt(host, settings, path.c_str(), "Send", "Function", number, 0), 0);
  EXPECT_EQ(number, 40);
  EXPECT_EQ(ReadInt(host, settings, path.c_str(), "Colors", "Digits", number, 0), 0);
  EXPECT_EQ(number, 9);
}

}  // namespace
}  // namespace quibe
