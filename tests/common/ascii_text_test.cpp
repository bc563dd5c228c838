/*
 * Holds the ASCII case mapping, the case-blind comparison and the trimming to exact results, with
 * inputs picked at the edges of what may change. SCOPED_TRACE names the failing entry of a case
 * table.
 */
#include "common/ascii_text.h"

#include <gtest/gtest.h>

namespace quibe::common {
namespace {

TEST(AsciiText, OnlyAToZHaveACase) {
  // '@' and '[' border A to Z, '`' and '{' border a to z, so a range that is off by one shows
  // here.
  EXPECT_EQ(LowerAscii("FGroups.PB @[`{ 09"), "fgroups.pb @[`{ 09");
  EXPECT_EQ(UpperAscii("door32.sys @[`{ 09"), "DOOR32.SYS @[`{ 09");
  // Bytes beyond ASCII (CP437 or UTF-8 letters) are left alone in either direction.
  EXPECT_EQ(LowerAscii("\x8e\xc3\x84"), "\x8e\xc3\x84");
  EXPECT_EQ(UpperAscii("\x84\xc3\xa4"), "\x84\xc3\xa4");
}

// '@' (0x40) and '`' (0x60) differ by 0x20 just as 'A' and 'a' do, so a comparison that merely
// masks that bit fails.
TEST(AsciiText, SameIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"FGROUPS.PB", "fgroups.pb", true},
      {"Host", "hOST", true},
      {"", "", true},
      {"FGROUPS.PB", "FGROUPS.PBX", false},
      {"@", "`", false},
      {"[", "{", false},
      {"\x8e", "\x84", false},
      {"Host ", "Host", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same);
    // Swapped, so that a mere prefix such as FGROUPS.PB is refused on either side.
    EXPECT_EQ(SameIgnoringCase(c.b, c.a), c.same);
  }
}

TEST(AsciiText, TrimTakesBlanksAroundAndACarriageReturnAtTheEnd) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  key = value \t", "key = value"},
      {"\tname\r", "name"},
      {"name \r", "name"},
      {"\rname", "\rname"},  // a CR leads no line of a DOS file
      {"a  b", "a  b"},
      {" \t\r", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Trim(c.text), c.trimmed);
  }
}

}  // namespace
}  // namespace quibe::common
