/*
 * Splits a data text at blanks and sorts its words into area numbers, the "*" mark and other
 * words. For example, "+3 3 * X" gives areas {3}, every set, and "X" among the other words.
 */
#include "terminal/library/data_words.h"

#include <algorithm>
#include <charconv>

namespace quibe::terminal {

namespace {

// Area numbers are the module's 16-bit record numbers.
constexpr int LastAreaNumber = 32767;

// The area a word names, or 0.
int AreaOfWord(std::string_view word) {
  // from_chars takes no plus sign, so one is removed first; "++3" still fails and is kept as
  // another word.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty() || word.size() > 5) return 0;
  int number = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (status != std::errc() || end != word.data() + word.size()) return 0;
  // The range test also turns away "-5", which from_chars accepts, and "40000", which passes the
  // length test.
  return number >= 1 && number <= LastAreaNumber ? number : 0;
}

}  // namespace

AreaSelection ReadAreaWords(std::string_view data) {
  AreaSelection selection;
  std::size_t at = 0;
  while (at < data.size()) {
    if (data[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(data.find(' ', at), data.size());
    const std::string_view word = data.substr(at, end - at);
    at = end;
    if (word == "*") {
      selection.every = true;
    } else if (const int area = AreaOfWord(word); area != 0) {
      if (std::find(selection.areas.begin(), selection.areas.end(), area) ==
          selection.areas.end()) {
        selection.areas.push_back(area);
      }
    } else {
      selection.otherWords.emplace_back(word);
    }
  }
  return selection;
}

}  // namespace quibe::terminal
