/*
 * Turns a command line into a program's argument words in two steps that share no state.
 * SplitCommandWords cuts the text first; ExpandCommand then fills in the placeholders of each
 * finished word. That order matters: a value put in after the split cannot add words or open a
 * quote, whatever blanks or quotes it holds.
 */
#include "terminal/wire/command_words.h"

namespace quibe::terminal {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters a backslash escapes inside double quotes; before any other it is kept.
bool EscapableInDoubleQuotes(char c) { return c == '\\' || c == '"' || c == '$' || c == '`'; }

struct Placeholder {
  std::string_view name;
  std::string CommandValues::*value;
};

constexpr Placeholder Placeholders[] = {
    {"{data}", &CommandValues::data},
    {"{node}", &CommandValues::node},
    {"{dropfile}", &CommandValues::dropFile},
    {"{function}", &CommandValues::function},
};

}  // namespace

// On false, words may still hold those finished before the fault, so use it only on true. error is
// left untouched on success.
bool SplitCommandWords(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;  // "" starts a word that has no characters yet
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (i + 1 == text.size()) {
        error = "a backslash ends the command line";
        return false;
      }
      word += text[i + 1];
      i += 2;
    } else if (c == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) {
        error = "a single quote is not closed";
        return false;
      }
      word.append(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      ++i;
      for (;;) {
        if (i == text.size()) {
          error = "a double quote is not closed";
          return false;
        }
        const char d = text[i];
        if (d == '"') break;
        // A backslash that is the text's last character is kept as a plain one here, and the next
        // turn reports the open quote.
        if (d == '\\' && i + 1 < text.size() && EscapableInDoubleQuotes(text[i + 1])) {
          word += text[i + 1];
          i += 2;
        } else {
          word += d;
          ++i;
        }
      }
      ++i;  // the closing quote
    } else {
      word += c;
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  if (words.empty()) {
    error = "no program is named";
    return false;
  }
  return true;
}

std::string ReplacePlaceholders(std::string_view word,
                                std::span<const std::pair<std::string_view, std::string>> values) {
  std::string out;
  std::size_t i = 0;
  while (i < word.size()) {
    bool replaced = false;
    if (word[i] == '{') {
      // The first matching name wins, so a name that begins another must come after it. Names must
      // start with "{" to be tried at all. With node "3", "-n{node}" copies two characters, then i
      // goes from 2 to 8 and the result is "-n3".
      for (const auto& [name, value] : values) {
        if (word.substr(i, name.size()) == name) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += word[i++];
  }
  return out;
}

std::string ExpandPlaceholders(std::string_view word, const CommandValues& values) {
  std::pair<std::string_view, std::string> table[std::size(Placeholders)];
  for (std::size_t i = 0; i < std::size(Placeholders); ++i) {
    table[i] = {Placeholders[i].name, values.*(Placeholders[i].value)};
  }
  return ReplacePlaceholders(word, table);
}

std::vector<std::string> ExpandCommand(const std::vector<std::string>& words,
                                       const CommandValues& values) {
  std::vector<std::string> expanded;
  expanded.reserve(words.size());
  // One word in gives one word out, even when its value is empty, so argument positions hold.
  for (const std::string& word : words) expanded.push_back(ExpandPlaceholders(word, values));
  return expanded;
}

}  // namespace quibe::terminal
