#include "terminal/session/hand_off.h"

#include "common/whole_files.h"
#include "terminal/files/file_names.h"
#include "terminal/library/data_words.h"
#include "terminal/session/menu_function_table.h"

namespace quibe::terminal {

HandOffFields ComposeHandOff(std::int16_t function, std::string_view data,
                             const board::AreaCodes& codes, int currentArea) {
  HandOffFields fields;
  fields.function = function;
  fields.data = std::string(data);
  AreaSelection named = ReadAreaWords(data);
  if (named.every) {
    fields.areas = fields.codes = "*";
    return fields;
  }
  // The module's upload names no area; the BBS's script needs the caller's to send it there.
  if (function == UploadFunction && named.areas.empty() && currentArea > 0) {
    named.areas.push_back(currentArea);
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
  const std::string path = ResolveFileName(systemDirectory + "/" + board::AreaCodeFileName);
  // Every code of the most areas a board holds fits well within this; a longer file is cut
  // there, and the codes before the cut are used.
  constexpr std::size_t LongestMap = 4 << 20;
  std::string text;
  switch (common::ReadWholeFile(path, text, LongestMap)) {
    case common::ReadFailure::None:
      break;
    case common::ReadFailure::TooLong:
      text.resize(LongestMap);
      break;
    case common::ReadFailure::Open:
    case common::ReadFailure::Read:
      return {};
  }
  return board::ParseAreaCodes(text);
}

}  // namespace quibe::terminal
