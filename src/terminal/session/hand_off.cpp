#include "terminal/session/hand_off.h"

#include <algorithm>
#include <charconv>

#include "board/record_layout.h"
#include "terminal/files/file_names.h"
#include "terminal/files/host_files.h"

namespace quibe::terminal {

namespace {

// The number a word names, or 0 when it names none.
int AreaNumber(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty() || word.front() < '0' || word.front() > '9') return 0;
  int number = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (status != std::errc() || end != word.data() + word.size()) return 0;
  return number >= 1 && number <= board::LastRecordNumber ? number : 0;
}

}  // namespace

NamedAreas AreasOfData(std::string_view data) {
  NamedAreas named;
  while (!data.empty()) {
    const std::size_t start = data.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    data.remove_prefix(start);
    const std::size_t end = std::min(data.find(' '), data.size());
    const std::string_view word = data.substr(0, end);
    data.remove_prefix(end);
    if (word == "*") {
      named.all = true;
      named.numbers.clear();
      return named;
    }
    const int number = AreaNumber(word);
    if (number != 0 &&
        std::find(named.numbers.begin(), named.numbers.end(), number) == named.numbers.end()) {
      named.numbers.push_back(number);
    }
  }
  return named;
}

HandOffFields ComposeHandOff(std::int16_t function, std::string_view data,
                             const board::AreaCodes& codes) {
  HandOffFields fields;
  fields.function = function;
  fields.data = std::string(data);
  const NamedAreas named = AreasOfData(data);
  if (named.all) {
    fields.areas = fields.codes = "*";
    return fields;
  }
  for (const int number : named.numbers) {
    if (!fields.areas.empty()) {
      fields.areas += ' ';
      fields.codes += ' ';
    }
    fields.areas += std::to_string(number);
    const auto code = codes.find(number);
    fields.codes += code != codes.end() ? code->second : "-";
  }
  return fields;
}

board::AreaCodes ReadAreaCodes(const std::string& systemDirectory) {
  std::string text;
  const std::string path = ResolveFileName(systemDirectory + "/" + board::AreaCodeFileName);
  if (!ReadTextFile(path, text)) return {};
  return board::ParseAreaCodes(text);
}

}  // namespace quibe::terminal
