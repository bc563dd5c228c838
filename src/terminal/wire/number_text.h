#pragma once

#include <cstdint>
#include <string>

namespace quibe::terminal {

// A count as every screen writes one: its digits in groups of three with commas between
// them, 16,290.
std::string GroupedDigits(std::uint64_t number);

}  // namespace quibe::terminal
