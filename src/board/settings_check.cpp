/*
 * Goes through the text of a settings file and appends a finding for sections, keys and values
 * that the module would ignore or misread. CheckModuleSettings sorts the lines into section
 * headings and key lines and hands them in file order to a SettingsChecker. The order matters,
 * because a key is judged by the section announced last and by the keys already seen in it. Once a
 * key is known and new there, its value goes to the check for its kind.
 */
#include "board/settings_check.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "common/ascii_text.h"

namespace quibe::board {

namespace {

using common::SameIgnoringCase;
using common::Trim;

constexpr std::array<std::string_view, 9> ColorKeys = {"Bracket", "Digits",   "LeadDot",
                                                       "FillDot", "NameText", "TaggedText",
                                                       "FlagOne", "FlagTwo",  "FlagThree"};

// The sections the module reads, and whether each action's Data goes with the areas
// (NoParam) or as it is.
struct SectionKind {
  std::string_view name;
  // True when the section takes the names in ColorKeys and none of Function, Data and NoParam.
  bool colors;
  // True when NoParam is accepted beside Function and Data; elsewhere it is reported as an unknown
  // key.
  bool noParam;
};
constexpr std::array<SectionKind, 7> Sections = {{{"Keyword", false, true},
                                                  {"Filename", false, true},
                                                  {"List", false, true},
                                                  {"Send", false, true},
                                                  {"Receive", false, false},
                                                  {"EditTags", false, false},
                                                  {"Colors", true, false}}};

// The result points into the constant table, so it stays valid; null means that no section has
// this name in any case.
const SectionKind* KnownSection(std::string_view name) {
  for (const SectionKind& section : Sections) {
    if (SameIgnoringCase(section.name, name)) return &section;
  }
  return nullptr;
}

bool KnownKey(const SectionKind& section, std::string_view key) {
  if (section.colors) {
    for (std::string_view color : ColorKeys) {
      if (SameIgnoringCase(color, key)) return true;
    }
    return false;
  }
  return SameIgnoringCase(key, "Function") || SameIgnoringCase(key, "Data") ||
         (section.noParam && SameIgnoringCase(key, "NoParam"));
}

// The value as a whole number (a sign and digits, nothing else), when it is one.
std::optional<long> WholeNumber(std::string_view value) {
  long number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, failure] = std::from_chars(value.data(), end, number);
  // The number must use up the whole value: "-5" gives -5, while "12a" stops at the a and gives
  // nothing. An empty value or one too large for a long gives nothing too.
  if (value.empty() || failure != std::errc() || stop != end) return std::nullopt;
  return number;
}

// The codes the module's rows switch colours with: 1 to 8 and 17 to 23.
bool ColorCode(long code) { return (code >= 1 && code <= 8) || (code >= 17 && code <= 23); }

// Holds the state that runs from line to line, so one checker serves one text from its start to
// its end.
class SettingsChecker {
 public:
  SettingsChecker(const std::string& path, std::vector<Finding>& findings)
      : path_(path), findings_(findings) {}

  void Section(int line, std::string_view name) {
    section_ = KnownSection(name);
    // A key is a repeat only within its section, so Data under one heading does not clash with
    // Data under the next.
    seen_.clear();
    if (section_ == nullptr) {
      Warn(line, "unknown section [" + std::string(name) +
                     "], which Quibe does not read; correct its name or remove it");
    }
  }

  void Key(int line, std::string_view key, std::string_view value) {
    if (section_ == nullptr) return;  // outside the sections the module reads
    const std::string name(key);
    if (!KnownKey(*section_, key)) {
      Warn(line, "unknown key '" + name + "' in [" + std::string(section_->name) +
                     "], which Quibe does not read; correct its name or remove it");
      return;
    }
    const auto [earlier, first] = seen_.emplace(common::LowerAscii(key), line);
    if (!first) {
      Warn(line, "'" + name + "' is given again and the one on line " +
                     std::to_string(earlier->second) + " counts; remove one of them");
      return;
    }
    // Data takes any text and an empty NoParam is accepted, so neither reaches a check.
    if (section_->colors) {
      Color(line, name, value);
    } else if (SameIgnoringCase(key, "Function")) {
      Function(line, value);
    } else if (SameIgnoringCase(key, "NoParam") && !value.empty()) {
      const char start = value.front();
      // Just the beginning of the value decides, in any case: "TRUE" and "0" pass, "yes" is warned
      // about. The front character can be read because the value is not empty here.
      if (!SameIgnoringCase(value.substr(0, std::min<std::size_t>(value.size(), 4)), "True") &&
          !SameIgnoringCase(value.substr(0, std::min<std::size_t>(value.size(), 5)), "False") &&
          start != '0' && start != '1') {
        Warn(line, "NoParam '" + std::string(value) +
                       "' is neither True nor False and is read as False; write True or False");
      }
    }
  }

 private:
  void Function(int line, std::string_view value) {
    const std::optional<long> number = WholeNumber(value);
    // A number too large for a long also ends up here, as WholeNumber gives nothing for it.
    if (!number) {
      Fail(line,
           "Function '" + std::string(value) +
               "' is not a number and runs menu function 0; write the menu function's number");
    } else if (*number < 1 || *number > 32767) {
      Fail(line, "Function " + std::to_string(*number) +
                     " is no menu function; write a number from 1 to 32767");
    }
  }

  void Color(int line, const std::string& key, std::string_view value) {
    const std::optional<long> code = WholeNumber(value);
    const std::string what = key + " '" + std::string(value) + "'";
    const std::string codes = "write a colour code: 1 to 8 or 17 to 23";
    // The order of the tests picks the message. Tab, line feed, carriage return and Escape are no
    // colour codes either, so they must come before the last test or they would get just its
    // warning. As examples, 20 passes, 12 is warned about, 10 and 300 fail.
    if (!code) {
      Fail(line, what + " is not a number and reads as 0, which shows no text; " + codes);
    } else if (*code == 0) {
      Fail(line, what + " is 0, which ends the text so none of it shows; " + codes);
    } else if (*code < 0 || *code > 255) {
      Fail(line, what + " does not fit in a byte and shows as a stray character; " + codes);
    } else if (*code == 9 || *code == 10 || *code == 13 || *code == 27) {
      Fail(line,
           what + " is a tab, line feed, carriage return or Escape and breaks the row; " + codes);
    } else if (!ColorCode(*code)) {
      Warn(line, what + " is no colour code and switches no colour; " + codes);
    }
  }

  // Warn and Fail differ in the flag they store: false for a warning, true for an error.
  void Warn(int line, std::string text) {
    findings_.push_back({path_, line, false, std::move(text)});
  }
  void Fail(int line, std::string text) {
    findings_.push_back({path_, line, true, std::move(text)});
  }

  // Both are references, so the path and the findings must outlive the checker.
  const std::string& path_;
  std::vector<Finding>& findings_;
  // Null before the first heading and after an unknown one; Key then skips its lines, so an
  // unknown section gives one finding and not one for each key.
  const SectionKind* section_ = nullptr;
  std::map<std::string, int> seen_;  // keys of the section, lower case, and their lines
};

}  // namespace

void CheckModuleSettings(std::string_view text, const std::string& path,
                         std::vector<Finding>& findings) {
  SettingsChecker checker(path, findings);
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    // The module takes a section line only from the line's first character.
    if (!raw.empty() && raw.front() == '[') {
      // Text after the bracket is ignored, and the name is taken untrimmed. A heading without a
      // closing bracket falls through and is treated as a key line.
      const std::size_t close = raw.find(']');
      if (close != std::string_view::npos) {
        checker.Section(lineNumber, raw.substr(1, close - 1));
        continue;
      }
    }
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    // The first equals sign splits the line, so "Data = a=b" has the value "a=b". Without one the
    // whole line is the key and the value is empty: a bare "Function" is then reported as not a
    // number.
    const std::string_view key = Trim(line.substr(0, std::min(equals, line.size())));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
    checker.Key(lineNumber, key, value);
  }
}

}  // namespace quibe::board
