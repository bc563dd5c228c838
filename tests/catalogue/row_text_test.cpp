#include "catalogue/row_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/host/screen_grid.h"

namespace quibe {
namespace {

// Colours that tell every colour byte of a row apart.
ColorSettings DistinctColors() {
  ColorSettings colors;
  colors.Bracket = 0x11;
  colors.Digits = 0x12;
  colors.LeadDot = 0x13;
  colors.FillDot = 0x14;
  colors.NameText = 0x15;
  colors.TaggedText = 0x16;
  colors.FlagOne = 0x17;
  colors.FlagTwo = 0x18;
  colors.FlagThree = 0x19;
  return colors;
}

const std::string Dots(std::size_t count) { return std::string(count, '\xfa'); }

std::string Row(const char* name, std::uint16_t number, std::uint16_t flags,
                const ColorSettings& colors = DistinctColors()) {
  char text[RowTextSize];
  std::memset(text, 'X', sizeof text);
  FormatRow(text, name, number, flags, colors);
  return std::string(text, ::strnlen(text, sizeof text));
}

// The visible width of a row as the terminal shows it.
int VisibleColumns(const std::string& row) {
  testing::ScreenGrid grid;
  grid.Feed(row);
  EXPECT_FALSE(grid.wroteOutside);
  EXPECT_EQ(grid.cursorRow, 1);
  return grid.cursorColumn - 1;
}

TEST(FormatRowTest, AreaWithoutFlags) {
  const std::string expected = "\x11[\x12   7\x11]\x13" + Dots(3) + "\x15Uploads\x14" + Dots(57) +
                               "\x14\xfa" + "\x18T" + "\xfa" + "\x19HDD";
  const std::string row = Row("Uploads", 7, 0);
  EXPECT_EQ(row, expected);
  EXPECT_EQ(row.size(), 88u);
  EXPECT_EQ(VisibleColumns(Row("Uploads", 7, 0, ColorSettings{})), 79);
}

TEST(FormatRowTest, MarksAndMedium) {
  struct Case {
    std::uint16_t flags;
    std::string tail;  // bytes 79 to 87
  };
  const Case cases[] = {
      {MarkF | MarkN | CdRom,
       "\x17"
       "F"
       "\x18"
       "N"
       "\xfa"
       "\x19"
       "CDR"},
      {MarkF | MarkN | CdRom | AllGroups,
       "\x17"
       "F"
       "\x18"
       "N"
       "\xfa"
       "\x19"
       "CDR"},
      {MarkF,
       "\x17"
       "F"
       "\x18"
       "T"
       "\xfa"
       "\x19"
       "HDD"},
      {MarkN,
       "\x14\xfa"
       "\x18"
       "N"
       "\xfa"
       "\x19"
       "HDD"},
      {CdRom,
       "\x14\xfa"
       "\x18"
       "T"
       "\xfa"
       "\x19"
       "CDR"},
      {GroupEntry | AllGroups,
       "\x14\xfa"
       "\x14\xfa"
       "\xfa"
       "\x19"
       "HDD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string row = Row("Files", 12, c.flags);
    ASSERT_EQ(row.size(), 88u);
    EXPECT_EQ(row.substr(0, 14), "\x11[\x12  12\x11]\x13" + Dots(3) + "\x15");
    EXPECT_EQ(row.substr(79), c.tail);
  }
}

TEST(FormatRowTest, NameLengths) {
  struct Case {
    std::size_t length;  // of the name given
    std::size_t shown;   // characters of it in the row
  };
  for (const Case c :
       {Case{0, 0}, Case{1, 1}, Case{63, 63}, Case{64, 64}, Case{65, 64}, Case{200, 64}}) {
    SCOPED_TRACE(c.length);
    std::string name;
    for (std::size_t i = 0; i < c.length; ++i) name += static_cast<char>('a' + i % 26);
    const std::string row = Row(name.c_str(), 1, 0);
    ASSERT_EQ(row.size(), 88u);
    EXPECT_EQ(row[13], '\x15');
    EXPECT_EQ(row.substr(14, c.shown), name.substr(0, c.shown));
    EXPECT_EQ(row[14 + c.shown], '\x14');  // the fill colour follows the name even with no dots
    EXPECT_EQ(row.substr(15 + c.shown, 64 - c.shown), Dots(64 - c.shown));
    EXPECT_EQ(row[79], '\x14');
  }
}

TEST(FormatRowTest, NameFieldWithoutZeroByteIsNotReadPast) {
  // A 10-byte field full of name, followed by bytes that are not part of it.
  const char field[] = "ABCDEFGHIJ-not-the-name";
  char text[RowTextSize];
  FormatRow(text, field, 10, 3, 0, DistinctColors());
  EXPECT_EQ(std::string(text).substr(13, 14),
            "\x15"
            "ABCDEFGHIJ\x14\xfa\xfa");

  // A 240-byte field without any zero byte shows its first 64 characters.
  char full[240];
  std::memset(full, 'n', sizeof full);
  FormatRow(text, full, sizeof full, 3, 0, DistinctColors());
  EXPECT_EQ(std::string(text).substr(14, 65), std::string(64, 'n') + "\x14");
  EXPECT_EQ(std::strlen(text), 88u);
}

TEST(FormatRowTest, ControlBytesOfANameShowAsQuestionMarks) {
  const std::string row =
      Row("a\x01"
          "b\x1b[2Jc\x7f"
          "d\x1f\x80\xfa",
          5, 0);
  EXPECT_EQ(row.substr(13, 15),
            "\x15"
            "a?b?[2Jc?d?\x80\xfa\x14");
  EXPECT_EQ(row.size(), 88u);
}

TEST(FormatRowTest, ColoursAboveAByteGiveTheirLowByte) {
  ColorSettings colors = DistinctColors();
  colors.Bracket = 0x0111;
  colors.NameText = 0x7F15;
  colors.FlagThree = -0x100 + 0x19;  // 0xFF19 as a 16-bit value
  const std::string row = Row("Uploads", 7, 0, colors);
  EXPECT_EQ(row[0], '\x11');
  EXPECT_EQ(row[7], '\x11');
  EXPECT_EQ(row[13], '\x15');
  EXPECT_EQ(row[84], '\x19');
}

TEST(FormatRowTest, NumberField) {
  struct Case {
    std::uint16_t number;
    std::string field;  // bytes 0 to 12, up to the name's colour byte
    unsigned length;
  };
  const Case cases[] = {
      {1, "\x11[\x12   1\x11]\x13" + Dots(3), 9},
      {9999,
       "\x11[\x12"
       "9999\x11]\x13" +
           Dots(3),
       9},
      // Five digits take a lead dot's place: the name stays at index 14.
      {10000,
       "\x11[\x12"
       "10000\x11]\x13" +
           Dots(2),
       10},
      {32767,
       "\x11[\x12"
       "32767\x11]\x13" +
           Dots(2),
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string row = Row("Name", c.number, 0);
    EXPECT_EQ(row.substr(0, 13), c.field);
    EXPECT_EQ(row.substr(13, 5), "\x15Name");
    EXPECT_EQ(row.size(), 88u);
    EXPECT_EQ(NumberFieldLength(c.number), c.length);
    // The number field ends with "]" at its last byte.
    EXPECT_EQ(row[NumberFieldLength(c.number) - 1], ']');
    EXPECT_EQ(VisibleColumns(Row("Name", c.number, 0, ColorSettings{})), 79);
  }
}

}  // namespace
}  // namespace quibe
