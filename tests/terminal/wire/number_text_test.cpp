/*
 * Compares GroupedDigits with a table of expected strings, from zero, which still gives one digit,
 * through both sides of the first comma at 999 and 1000, to the largest 64-bit value.
 */
#include "terminal/wire/number_text.h"

#include <gtest/gtest.h>

namespace quibe::terminal {
namespace {

TEST(NumberText, DigitsInGroupsOfThree) {
  const struct {
    std::uint64_t number;
    const char* shown;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {16290, "16,290"},
               {300000, "300,000"},
               {999999, "999,999"},
               {1234567, "1,234,567"},
               {18446744073709551615ull, "18,446,744,073,709,551,615"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedDigits(c.number), c.shown) << c.number;
}

}  // namespace
}  // namespace quibe::terminal
