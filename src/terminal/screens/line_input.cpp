#include "terminal/screens/line_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "terminal/screens/screen_pages.h"

namespace quibe::terminal {

namespace {

constexpr std::string_view EraseOne = "\b \b";

bool ErasesOne(const DecodedKey& key) {
  return key.Is(TerminalKey::Delete) || key.IsCharacter(0x08) || key.IsCharacter(0x7F);
}

}  // namespace

bool ReadLine(CallerInput& input, TerminalOutput& output, char* buffer, int maxLength) {
  std::string line;
  const std::size_t longest = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
  // An empty buffer first, so that a caller who hangs up mid-line leaves no half text.
  buffer[0] = '\0';
  bool entered = false;
  for (;;) {
    const DecodedKey key = input.Wait();
    if (key.IsCharacter('\r')) {
      entered = true;
      break;
    }
    if (ErasesOne(key)) {
      if (!line.empty()) {
        line.pop_back();
        output.Raw(EraseOne);
      }
    } else if (key.kind == DecodedKey::Kind::Escape) {
      for (std::size_t i = 0; i < line.size(); ++i) output.Raw(EraseOne);
      line.clear();
      break;
    } else if (key.kind == DecodedKey::Kind::Character && key.character >= 0x20 &&
               line.size() < longest) {
      line += static_cast<char>(key.character);
      output.Text(std::string_view(&line.back(), 1));
    }
    // Anything else (a control character, a cursor key, a character past the end) is
    // refused without a sign.
  }
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return entered;
}

std::optional<std::string> AskOnPromptRow(CallerInput& input, TerminalOutput& output,
                                          std::string_view prompt, int maxLength) {
  ClearRow(output, PageRows + 1);
  output.Text(prompt);
  std::string buffer(static_cast<std::size_t>(std::max(maxLength, 0)) + 1, '\0');
  if (!ReadLine(input, output, buffer.data(), maxLength)) return std::nullopt;
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace quibe::terminal
