#pragma once

#include <cstdint>

#include "driver/run_options.h"
#include "host/host.h"
#include "support/text_scan.h"  // LeadingNumber, which reads the argument of n

namespace quibe {

inline constexpr const char* ModuleOptionText = "f:F:aAgGcCn:N:uU";

// The option scanner's state, in the manner of getopt; the start values read a fresh
// command line.
struct OptionScanner {
  std::int16_t index = 1;          // the argument word being read; word 0 is the module's path
  std::uint8_t position = 1;       // the next letter within that word, just after the lead
  std::int16_t errors = 1;         // non-zero: bad options are reported to the caller
  std::int16_t letter = 0;         // the letter last read
  const char* argument = nullptr;  // argument of the last option that takes one
};

// The next option letter as the word holds it, '?' for one that cannot be taken (reported on
// the caller's terminal), or -1 when no options are left. Options lead with "-" or "/".
std::int16_t NextOption(OptionScanner& scanner, Host& host, int argc, const char* const* argv,
                        const char* optionText);

// Reads every option into options, as the main function does at start-up.
void ReadRunOptions(OptionScanner& scanner, Host& host, int argc, const char* const* argv,
                    RunOptions& options);

}  // namespace quibe
