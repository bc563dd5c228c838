#include "terminal/session/hand_off.h"

#include "terminal/files/file_names.h"
#include "terminal/files/host_files.h"
#include "terminal/library/data_words.h"

namespace quibe::terminal {

HandOffFields ComposeHandOff(std::int16_t function, std::string_view data,
                             const board::AreaCodes& codes) {
  HandOffFields fields;
  fields.function = function;
  fields.data = std::string(data);
  const AreaSelection named = ReadAreaWords(data);
  if (named.every) {
    fields.areas = fields.codes = "*";
    return fields;
  }
  for (const int number : named.areas) {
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
