#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// The areas a menu function's data text names, read as the module composes it: "+N" and a
// bare number N name area N, "*" names every area. Any other word is the sysop's own (from
// the Data setting) and is kept aside for the log.
struct AreaSelection {
  std::vector<int> areas;  // in the order named, each once
  bool every = false;      // "*" was among the words
  std::vector<std::string> otherWords;
};

AreaSelection ReadAreaWords(std::string_view data);

}  // namespace quibe::terminal
