#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/setup/host_options.h"
#include "terminal/transfers/upload_rules.h"

namespace quibe::terminal {

// The host configuration (--config FILE), an INI file of two sections:
//
//   [Host]        defaults of the long options that have a key in the option table
//                 (host_option_table.cpp); the command line and a drop file override them
//   [Functions]   menu-function number = the program that runs it, its words split as a
//                 shell splits them, {data} {node} {dropfile} {function} replaced per call
//   [Upload]      Check = the program that checks each upload before it is placed, its
//                 words split as [Functions] programs are, {file} {name} {area} {caller}
//                 replaced per file; CheckSeconds = its time limit (1 to 86400, default
//                 60); DupeCheck = name, content, both (the default) or off
//
// Lines starting with ";" or "#" are remarks, blank lines are passed over, section and key
// names are read without regard to case, and a value runs to the end of its line (blanks at
// its ends dropped). Every value is checked as it is read, so a wrong one is reported with
// its line before any session starts.
struct HostConfig {
  // One [Host] key, as the option it stands for and its value.
  struct Setting {
    HostOption option = HostOption::Count;
    std::string value;
    std::size_t line = 0;
  };
  std::vector<Setting> settings;
  std::map<std::int16_t, std::vector<std::string>> programs;  // words, placeholders kept
  UploadRules upload;
};

struct HostConfigResult {
  bool ok = false;
  HostConfig config;
  std::size_t line = 0;  // on failure: the line at fault, from 1
  std::string error;     // on failure: what is wrong with it
};

HostConfigResult ReadHostConfig(std::string_view text);

}  // namespace quibe::terminal
