#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quibe::terminal {

// A program's command line as the host configuration gives it, split into words the way a
// POSIX shell splits them, but with nothing else a shell does: no variables, no globbing, no
// redirection. Blanks and tabs separate words; 'single quotes' keep everything up to the next
// single quote; "double quotes" keep everything, a backslash escaping only \ " $ ` in them;
// a backslash outside quotes keeps the next character. "" and '' make an empty word.
// False with error set (an open quote, a backslash at the end) when the text cannot be split.
bool SplitCommandWords(std::string_view text, std::vector<std::string>& words, std::string& error);

// The values that the placeholders of a program's words stand for.
struct CommandValues {
  std::string data;      // {data}: the module's data text, as it is
  std::string node;      // {node}
  std::string dropFile;  // {dropfile}: the drop file's path, empty without one
  std::string function;  // {function}: the menu function's number
};

// One word with {data}, {node}, {dropfile} and {function} replaced, in a single pass, so a
// value that holds braces or blanks is never looked at again: whatever the data text holds,
// it stays inside its word. Any other brace is kept as written.
std::string ExpandPlaceholders(std::string_view word, const CommandValues& values);

// The same for any placeholders: each name ("{file}") found in word is replaced by its value
// in a single pass.
std::string ReplacePlaceholders(std::string_view word,
                                std::span<const std::pair<std::string_view, std::string>> values);

// Every word of a program's command line expanded.
std::vector<std::string> ExpandCommand(const std::vector<std::string>& words,
                                       const CommandValues& values);

}  // namespace quibe::terminal
