#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quibe::terminal {

// What the sysop sets for uploads in the host configuration's [Upload] section.
struct UploadRules {
  // The program that checks each staged file before it is placed, its words with {file},
  // {name}, {area} and {caller} still in them; empty: none.
  std::vector<std::string> check;
  std::chrono::seconds checkLimit{60};  // CheckSeconds: past it the check is ended
};

}  // namespace quibe::terminal
