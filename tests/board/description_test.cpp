/*
 * Checks in memory how a board's text description becomes records and how records become text
 * again, without running the program or touching files. Parse hands text to the parser, which
 * fills a BoardRecords where record N stands at index N - 1 and numbers without a section become
 * empty slots. Faulty text must give one exact message and leave the records alone. The round trip
 * goes the other way first, from records through DescribeBoard to text, and compares the encoded
 * tables at the end. The last test covers the letters that stand for access flags.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/access_letters.h"
#include "board/description_parser.h"
#include "board/description_writer.h"
#include "board/record_codec.h"

namespace quibe::board {
namespace {

using namespace std::string_literals;

// Fixes the file name, so the messages expected below all start with "board.ini:" and a line
// number.
bool Parse(const std::string& text, BoardRecords& board, std::string& error) {
  return ParseDescription(text, "board.ini", board, error);
}

TEST(DescriptionTest, AByteOrderMarkBeforeTheFirstSectionIsPassedOver) {
  BoardRecords board;
  std::string error;
  ASSERT_TRUE(Parse("\xEF\xBB\xBF[group 1]\r\nname = G\r\n", board, error)) << error;
  ASSERT_EQ(board.groups.size(), 1u);
  EXPECT_EQ(board.groups[0].name, "G");
}

// The text mixes both kinds of line end, comments with ; and #, blanks around names and keys, and
// capitals that differ from the usual spelling ("Level", "[ Area 3 ]", "cdr"). None of this may
// change the result.
TEST(DescriptionTest, SectionsBecomeRecordsInTheirPlaces) {
  const std::string text =
      "; the demo board\r\n"
      "[group 2]\r\n"
      "name = Programming\r\n"
      "Level = 10\r\n"
      "required = AZ\r\n"
      "forbidden = 16\r\n"
      "\n"
      "[ Area 3 ]\n"
      "  name   =   Uploads and more  \n"
      "medium = cdr\n"
      "markF = yes\n"
      "markN = 1\n"
      "groups = 0, 7\n"
      "allGroups = no\n"
      "# a comment\n"
      "[area 5]\n";
  BoardRecords board;
  std::string error;
  ASSERT_TRUE(Parse(text, board, error)) << error;
  ASSERT_EQ(board.groups.size(), 2u);
  EXPECT_EQ(board.groups[0].name, "");
  EXPECT_EQ(board.groups[1].name, "Programming");
  EXPECT_EQ(board.groups[1].level, 10);
  // A to Z are bits 0 to 25, so "AZ" sets bits 0 and 25.
  EXPECT_EQ(board.groups[1].requiredFlags, 1u | 1u << 25);
  // The digits 1 to 6 follow the letters as bits 26 to 31. "16" is thus two flags, 1 and 6, and
  // not the number sixteen.
  EXPECT_EQ(board.groups[1].forbiddenFlags, 1u << 26 | 1u << 31);
  ASSERT_EQ(board.areas.size(), 5u);
  const AreaFields& area = board.areas[2];
  EXPECT_EQ(area.name, "Uploads and more");
  EXPECT_EQ(area.cdRom, 1);
  EXPECT_EQ(area.markF, 1);
  EXPECT_EQ(area.markN, 1);
  EXPECT_EQ(area.allGroups, 0);
  // The leading 0 keeps its place and is not skipped, so 7 lands in the second slot. The slots not
  // given are 0.
  EXPECT_EQ(area.groups, (std::array<std::uint8_t, 4>{0, 7, 0, 0}));
  EXPECT_EQ(board.areas[4].name, "");  // a bare section: an empty last slot
}

TEST(DescriptionTest, BadInputNamesTheLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Each is one byte over its limit. LongestNamesAndLastRecordNumberAreAccepted holds the other
  // side, 79 and 239.
  const std::string name80(80, 'n');
  const std::string name240(240, 'n');
  // The case with a zero byte in the line needs the s suffix, since a plain literal would end at
  // the \0. The quoted "a\x00b" is different: there the file holds a backslash escape, and the
  // parser itself produces the zero byte.
  const Case cases[] = {
      {"[group 1]\nname = A\ncolour = red\n", "board.ini:3: unknown key 'colour' for a group"},
      {"[group 1]\nname = A\nmedium = CDR\n", "board.ini:3: unknown key 'medium' for a group"},
      {"[area 2]\nname = X\nlevel = ten\n", "board.ini:3: level: 'ten' is not a number"},
      {"[area 2]\nname = X\nlevel = -1\n", "board.ini:3: level: '-1' is not a number"},
      {"[area 2]\nname = X\nlevel =\n", "board.ini:3: level: '' is not a number"},
      {"[area 2]\nname = X\nlevel = 65536\n",
       "board.ini:3: level: 65536 is out of range (0 to 65535)"},
      {"[area 2]\nname = X\ngroups = 1 2 3 4 5\n",
       "board.ini:3: groups: more than four group numbers"},
      {"[area 2]\nname = X\ngroups = 3, 256\n",
       "board.ini:3: groups: 256 is out of range (0 to 255)"},
      {"[area 2]\nname = X\nrequired = AB7\n",
       "board.ini:3: required: '7' is not an access flag (A to Z, 1 to 6)"},
      {"[area 2]\nname = X\nmarkF = maybe\n", "board.ini:3: markF: 'maybe' is neither yes nor no"},
      {"[area 2]\nname = X\nmedium = DVD\n", "board.ini:3: medium: 'DVD' is neither CDR nor HDD"},
      {"\n[group 1]\nname = " + name80 + "\n",
       "board.ini:3: name: too long (80 bytes; the name of a group holds at most 79)"},
      {"[area 1]\nname = " + name240 + "\n",
       "board.ini:2: name: too long (240 bytes; the name of an area holds at most 239)"},
      {"[area 1]\nname = \"a\\x00b\"\n", "board.ini:2: name: a name cannot hold a zero byte"},
      {"[area 1]\nname = \"open\n", "board.ini:2: name: the quotation mark is not closed"},
      {"[group 32768]\n",
       "board.ini:1: record number 32768 is out of range (record numbers are 16-bit signed: 1 "
       "to 32767)"},
      {"[area 0]\n", "board.ini:1: record number 0: record numbers start at 1"},
      {"[area x]\n",
       "board.ini:1: record number 'x' is not a number (record numbers are 16-bit signed: 1 to "
       "32767)"},
      {"[area]\n", "board.ini:1: [area] needs a record number"},
      {"[group 3]\nname = a\n\n[group 3]\n",
       "board.ini:4: duplicate section [group 3] (first at line 1)"},
      {"[area 3]\nname = a\nNAME = b\n", "board.ini:3: duplicate key 'NAME'"},
      {"name = a\n", "board.ini:1: a key before the first [group N] or [area N]"},
      {"[file 1]\n", "board.ini:1: unknown section '[file 1]': expected [group N] or [area N]"},
      {"[group 1\n", "board.ini:1: the section name has no closing ']'"},
      {"[group 1]\nname Games\n",
       "board.ini:2: 'name Games' is neither a section nor a key = value line"},
      {"[group 1]\nname = G\0ames\n"s,
       "board.ini:2: the line holds a zero byte: this is no text file"},
      {"[area 4]\nlevel = 3\n[area 5]\n",
       "board.ini:1: a section without a name is an empty slot and takes no other keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BoardRecords board;
    // One group is put in beforehand so that a parser which clears or fills the records before it
    // fails would show. An empty board could not reveal the clearing.
    board.groups.resize(1);
    std::string error;
    EXPECT_FALSE(Parse(c.text, board, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(board.groups.size(), 1u);  // left as it was
    EXPECT_TRUE(board.areas.empty());
  }
}

TEST(DescriptionTest, LongestNamesAndLastRecordNumberAreAccepted) {
  BoardRecords board;
  std::string error;
  // The sections are out of order, and [area 7] after [area 32767] must not shorten the table. The
  // bare [group 3] makes three groups of one named one.
  ASSERT_TRUE(Parse("[group 1]\nname = " + std::string(79, 'g') + "\n[area 32767]\nname = " +
                        std::string(239, 'a') + "\n[group 3]\n[area 7]\n",
                    board, error))
      << error;
  EXPECT_EQ(board.groups.size(), 3u);
  EXPECT_EQ(board.areas.size(), 32767u);
  EXPECT_EQ(board.areas.back().name.size(), 239u);
}

TEST(DescriptionTest, DescribedBoardBuildsTheSameBytes) {
  LoadedBoard board;
  board.groupFile = "FGROUPS.PB";
  board.areaFile = "FILECFG.PRO";
  // The names hold what a plain value would lose or misread: quotation marks, backslashes, control
  // bytes and blanks at both ends. The last group is empty, so the writer has to emit a bare
  // section for it or the table would come back one record short.
  board.records.groups = {{},
                          {.name = "Programming", .level = 10, .requiredFlags = 0xFFFFFFFF},
                          {.name = "\"Quoted\" \\ and \x01\x7f\xfa", .forbiddenFlags = 1u << 31},
                          {.name = "  blanks at both ends  "},
                          {.name = std::string(79, 'g')},
                          {}};
  // Zeros between group numbers, as in {0, 3, 0, 255}, must keep their positions. The name "-" is
  // the same sign that FlagLetters gives for no flags, and here it has to stay an ordinary name.
  board.records.areas = {{.name = "C:\\FILES\\UP"},
                         {},
                         {},
                         {.name = "Every field",
                          .level = 65535,
                          .requiredFlags = 0x04000001,
                          .forbiddenFlags = 0x80000000,
                          .cdRom = 1,
                          .markN = 1,
                          .markF = 1,
                          .allGroups = 1,
                          .groups = {0, 3, 0, 255}},
                         {.name = std::string(239, 'a'), .groups = {0, 0, 0, 9}},
                         {.name = "-"}};
  const std::string text = DescribeBoard(board);
  BoardRecords rebuilt;
  std::string error;
  ASSERT_TRUE(ParseDescription(text, "dump", rebuilt, error)) << error << "\n" << text;
  // Compares the encoded files and not the structs, since equal bytes are what a rebuilt board has
  // to deliver.
  EXPECT_EQ(GroupFileBytes(rebuilt.groups), GroupFileBytes(board.records.groups));
  EXPECT_EQ(AreaFileBytes(rebuilt.areas), AreaFileBytes(board.records.areas));
}

TEST(DescriptionTest, FlagLetters) {
  EXPECT_EQ(FlagLetters(0), "-");
  EXPECT_EQ(FlagLetters(1u | 1u << 25 | 1u << 26 | 1u << 31), "AZ16");
  std::uint32_t flags = 0;
  char bad = 0;
  // Small letters and blanks between the flags are accepted, and the result equals that of "AZ16".
  EXPECT_TRUE(ParseFlagLetters("a z 1 6", flags, bad));
  EXPECT_EQ(flags, 1u | 1u << 25 | 1u << 26 | 1u << 31);
  // Empty text is valid and means no flags. It must overwrite the value left in flags by the call
  // before.
  EXPECT_TRUE(ParseFlagLetters("", flags, bad));
  EXPECT_EQ(flags, 0u);
  // 0 lies outside the digits 1 to 6. The offending character comes back in bad, so the caller can
  // name it in its message.
  EXPECT_FALSE(ParseFlagLetters("A0", flags, bad));
  EXPECT_EQ(bad, '0');
}

}  // namespace
}  // namespace quibe::board
