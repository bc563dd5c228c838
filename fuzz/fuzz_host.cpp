#include "fuzz/fuzz_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/caller_gone.h"

namespace quibe::fuzzing {

void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  std::abort();
}

void FuzzHost::Write(std::string_view bytes) {
  if (enterAtEveryWait) {
    output.append(bytes);
  } else {
    ScriptedHost::Write(bytes);
  }
}

void FuzzHost::InputLine(char* buffer, int maxLength, std::uint8_t mode) {
  lineRequests.push_back("max=" + std::to_string(maxLength) + " mode=" + std::to_string(mode));
  FUZZ_CHECK(maxLength >= 0);
  if (lines.empty()) throw CallerGone{GoneReason::Hangup};
  const std::string& line = lines.front();
  const std::size_t length = std::min(line.size(), static_cast<std::size_t>(maxLength));
  std::memcpy(buffer, line.data(), length);
  buffer[length] = '\0';
  // The host echoes what is typed, but no control byte: its line editor does not draw them.
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(line[i]) >= 0x20) output += line[i];
  }
  lines.pop_front();
}

// Follows the cursor as ScreenGrid does (cursor moves, "\e[2J", line ends; colour
// sequences and colour bytes take no column) without keeping the cells, which costs a
// fuzzer more than the module's own work.
std::size_t FirstByteOffScreen(std::string_view output) {
  int column = 1;
  int row = 1;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto c = static_cast<unsigned char>(output[i]);
    if (c == 0x1b && i + 1 < output.size() && output[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7e)) ++end;
      if (end >= output.size()) break;  // an unfinished sequence writes nothing
      const std::string parameters(output.substr(i + 2, end - i - 2));
      if (output[end] == 'H') {
        const std::size_t semicolon = parameters.find(';');
        row = std::max(1, std::atoi(parameters.c_str()));
        column = semicolon == std::string::npos
                     ? 1
                     : std::max(1, std::atoi(parameters.c_str() + semicolon + 1));
      } else if (output[end] == 'J' && parameters == "2") {
        row = column = 1;
      }
      i = end;
    } else if (c == '\n') {
      ++row;
      column = 1;
    } else if (c >= 0x20) {
      if (column > 79 || row > 24) return i;
      ++column;
    }
  }
  return std::string_view::npos;
}

void CheckOnScreen(std::string_view output) {
  const std::size_t at = FirstByteOffScreen(output);
  if (at == std::string_view::npos) return;
  // The output before the stray byte, with control bytes shown, to tell where it came from.
  const std::size_t from = at > 400 ? at - 400 : 0;
  std::string shown;
  for (char c : output.substr(from, at - from + 1)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  std::fprintf(stderr, "output up to byte %zu, written off the screen:\n%s\n", at, shown.c_str());
  Fail("the output kept to columns 1 to 79 and rows 1 to 24", __FILE__, __LINE__);
}

int VisibleColumns(const char* text) {
  int columns = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) >= 0x20) ++columns;
  }
  return columns;
}

}  // namespace quibe::fuzzing
