/*
 * Builds comma-grouped decimal text for display.
 */
#include "terminal/wire/number_text.h"

namespace quibe::terminal {

std::string GroupedDigits(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Right to left, so inserts never shift later positions: 1234567 at 4, then 1.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace quibe::terminal
