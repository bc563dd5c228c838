/*
 * Turns the text of the host configuration into a HostConfig, stopping at the first line that is
 * wrong. ReadHostConfig hands each line to one ConfigReader, which remembers the current section
 * and sends a key to that section's handler. The handlers write straight into the shared result,
 * so lines read before a failure stay in its config, and callers must look at ok first. [Host]
 * values are tried out here but kept as text, to be applied later in their layer.
 */
#include "terminal/setup/host_config.h"

#include <charconv>
#include <chrono>
#include <utility>

#include "common/ascii_text.h"
#include "common/ini_reader.h"
#include "terminal/setup/host_option_table.h"
#include "terminal/wire/command_words.h"

namespace quibe::terminal {

namespace {

// "SystemDir, Module, ...": the [Host] keys, for a message.
std::string KnownKeys() {
  // Rows with an empty configKey belong to the command line alone and are left out, so the message
  // offers only keys that HostLine would accept.
  std::string keys;
  for (const HostOptionRow& row : HostOptionRows()) {
    if (row.configKey.empty()) continue;
    if (!keys.empty()) keys += ", ";
    keys += row.configKey;
  }
  return keys;
}

// None holds until the first section line, which lets KeyLine refuse a key that stands before any
// section.
enum class Section { None, Host, Functions, Upload };

// Keeps a reference to the result, which must outlive the reader. One reader serves one text,
// since the section carries over from line to line.
class ConfigReader {
 public:
  explicit ConfigReader(HostConfigResult& result) : result_(result) {}

  // The number is stored before anything is read because Fail and HostLine both record it. The
  // reason is copied into error since ReadHostConfig takes its final message from there.
  bool Line(const common::IniLine& line, common::IniError& error) {
    number_ = line.number;
    const bool ok = line.kind == common::IniLine::Kind::Section ? SectionLine(line.name)
                                                                : KeyLine(line.name, line.value);
    if (!ok) error.reason = result_.error;
    return ok;
  }

 private:
  bool KeyLine(std::string_view key, std::string_view value) {
    switch (section_) {
      case Section::None:
        return Fail(common::QuotedForMessage(key) +
                    " stands before any section ([Host], [Functions], [Upload])");
      case Section::Host:
        return HostLine(key, value);
      case Section::Functions:
        return FunctionLine(key, value);
      case Section::Upload:
        return UploadLine(key, value);
    }
    return true;
  }

  // Returns false so that a handler can refuse a line in a single return statement.
  bool Fail(std::string message) {
    result_.line = number_;
    result_.error = std::move(message);
    return false;
  }

  // A section may be opened again further down: its keys then add to what is there, and the
  // duplicate checks of [Host] and [Functions] still see the earlier ones.
  bool SectionLine(std::string_view name) {
    if (common::SameIgnoringCase(name, "Host")) {
      section_ = Section::Host;
    } else if (common::SameIgnoringCase(name, "Functions")) {
      section_ = Section::Functions;
    } else if (common::SameIgnoringCase(name, "Upload")) {
      section_ = Section::Upload;
    } else {
      return Fail("unknown section [" + std::string(name) +
                  "] (there are [Host], [Functions] and [Upload])");
    }
    return true;
  }

  bool HostLine(std::string_view key, std::string_view value) {
    const HostOptionRow* row = RowOfConfigKey(key);
    if (row == nullptr)
      return Fail("unknown key " + common::QuotedForMessage(key) + " in [Host] (" + KnownKeys() +
                  ")");
    for (const HostConfig::Setting& earlier : result_.config.settings) {
      if (earlier.option == row->option) {
        return Fail(std::string(row->configKey) + " is set twice (first on line " +
                    std::to_string(earlier.line) + ")");
      }
    }
    HostOptions scratch;  // checks the value as the option itself would
    std::string error;
    if (!ApplyHostOption(row->option, value, OptionLayer::Config, row->configKey, scratch, error)) {
      return Fail(error);
    }
    // The value is copied because the line is only a view.
    result_.config.settings.push_back({row->option, std::string(value), number_});
    return true;
  }

  bool FunctionLine(std::string_view key, std::string_view value) {
    int function = 0;
    const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), function);
    // The whole key must be digits: "31x" stops early and "40000" is out of range. The upper bound
    // also makes the cast to int16_t lossless.
    if (key.empty() || status != std::errc() || end != key.data() + key.size() || function < 1 ||
        function > 32767) {
      return Fail(common::QuotedForMessage(key) + " is no menu-function number (1 to 32767)");
    }
    const auto number = static_cast<std::int16_t>(function);
    // The parsed number is compared, so "031" after "31" counts as a second mapping.
    if (result_.config.programs.count(number) != 0) {
      return Fail("menu function " + std::to_string(function) + " is mapped twice");
    }
    std::vector<std::string> words;
    std::string error;
    if (!SplitCommandWords(value, words, error)) {
      return Fail("menu function " + std::to_string(function) + ": " + error);
    }
    result_.config.programs.emplace(number, std::move(words));
    return true;
  }

  bool UploadLine(std::string_view key, std::string_view value) {
    UploadRules& rules = result_.config.upload;
    if (common::SameIgnoringCase(key, "Check")) {
      std::string error;
      if (!SplitCommandWords(value, rules.check, error)) return Fail("Check: " + error);
      return true;
    }
    if (common::SameIgnoringCase(key, "CheckSeconds")) {
      int seconds = 0;
      const auto [end, status] =
          std::from_chars(value.data(), value.data() + value.size(), seconds);
      // "90" gives a limit of 90 seconds; "90s" is refused because text is left over, and 0
      // because a check needs some time.
      if (value.empty() || status != std::errc() || end != value.data() + value.size() ||
          seconds < 1 || seconds > 86400) {
        return Fail("CheckSeconds: " + common::QuotedForMessage(value) +
                    " is no number of seconds (1 to 86400)");
      }
      rules.checkLimit = std::chrono::seconds(seconds);
      return true;
    }
    if (common::SameIgnoringCase(key, "DupeCheck")) {
      constexpr std::pair<std::string_view, DupeCheck> Kinds[] = {{"name", DupeCheck::Name},
                                                                  {"content", DupeCheck::Content},
                                                                  {"both", DupeCheck::Both},
                                                                  {"off", DupeCheck::Off}};
      for (const auto& [word, kind] : Kinds) {
        if (common::SameIgnoringCase(value, word)) {
          rules.dupes = kind;
          return true;
        }
      }
      return Fail("DupeCheck: " + common::QuotedForMessage(value) +
                  " is none of name, content, both, off");
    }
    return Fail("unknown key " + common::QuotedForMessage(key) +
                " in [Upload] (Check, CheckSeconds, DupeCheck)");
  }

  HostConfigResult& result_;
  Section section_ = Section::None;
  std::size_t number_ = 0;
};

}  // namespace

HostConfigResult ReadHostConfig(std::string_view text) {
  HostConfigResult result;
  ConfigReader reader(result);
  common::IniError error;
  result.ok = common::ReadIni(
      text, {},
      [&](const common::IniLine& line, common::IniError& e) { return reader.Line(line, e); },
      error);
  // Line and reason come from error, which covers a refusal by the reader as well as one by
  // ReadIni itself.
  if (!result.ok) {
    result.line = error.line;
    result.error = error.reason;
  }
  return result;
}

}  // namespace quibe::terminal
