/*
 * Checks two text helpers: one reads a 16-bit number from the start of a text, the other compares
 * the first characters of two texts without regard to case.
 */
#include "support/text_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace quibe {
namespace {

TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    std::int16_t expected;
  };
  // Leading blanks are skipped, but a sign must touch its digits, so \"- 5\" gives 0.
  const Case cases[] = {
      {"42", 42},
      {" \t\r\n\v\f-17 apples", -17},
      {"+8", 8},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"12-3", 12},
      {"32767", 32767},
      {"32768", 32767},
      {"-32768", -32768},
      {"-32769", -32768},
      {std::string(40, '9'), 32767},
      {"-" + std::string(40, '9'), -32768},
      {"0000000000000000000000000000000000000000000000012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    EXPECT_EQ(LeadingNumber(c.text.c_str()), c.expected);
  }
}

TEST(SameStartIgnoringCaseTest, ComparesOnlyTheCountedStart) {
  EXPECT_TRUE(SameStartIgnoringCase("TRUEST", "true", 4));
  EXPECT_FALSE(SameStartIgnoringCase("Tru", "True", 4));
  EXPECT_FALSE(SameStartIgnoringCase("Trux", "True", 4));
  // Both texts end before the fifth character, and ending together counts as equal.
  EXPECT_TRUE(SameStartIgnoringCase("ab", "ab", 5));
  EXPECT_FALSE(SameStartIgnoringCase("ab", "abc", 5));
}

}  // namespace
}  // namespace quibe
