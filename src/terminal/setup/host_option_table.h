#pragma once

#include <span>
#include <string>
#include <string_view>

#include "terminal/setup/host_options.h"

namespace quibe::terminal {

// One host option: its names on the command line and in [Host], its lines in --help, and
// how its value text sets it.
struct HostOptionRow {
  HostOption option;
  std::string_view name;       // on the command line, after "--"
  char shortName;              // on the command line after "-", in either case; 0: none
  std::string_view configKey;  // its [Host] key; empty: the configuration cannot set it
  std::string_view valueName;  // its value in --help ("DIR"); empty: a switch
  std::string_view help;       // its --help text, one paragraph (--help breaks its lines)
  // Sets the option from its value text (a switch's is empty on the command line, yes or no
  // in [Host]); false when the value is wrong, with problem set to what follows the option's
  // label in the message: " needs a directory", ": '0' is no node number (1 to 32767)".
  bool (*set)(std::string_view value, HostOptions& options, std::string& problem);

  bool IsSwitch() const { return valueName.empty(); }
};

// Every row, in the order of HostOption.
std::span<const HostOptionRow> HostOptionRows();
const HostOptionRow& RowOf(HostOption option);
// The row of a command-line name, or of a [Host] key (read without regard to case); null
// when there is none.
const HostOptionRow* RowNamed(std::string_view name);
const HostOptionRow* RowOfConfigKey(std::string_view key);
// The row of a short name ('D' for -D), in either case; null when there is none.
const HostOptionRow* RowOfShortName(char letter);

}  // namespace quibe::terminal
