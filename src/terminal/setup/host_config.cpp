#include "terminal/setup/host_config.h"

#include <charconv>
#include <chrono>
#include <utility>

#include "common/ascii_text.h"
#include "terminal/setup/host_option_table.h"
#include "terminal/wire/command_words.h"

namespace quibe::terminal {

namespace {

// "SystemDir, Module, ...": the [Host] keys, for a message.
std::string KnownKeys() {
  std::string keys;
  for (const HostOptionRow& row : HostOptionRows()) {
    if (row.configKey.empty()) continue;
    if (!keys.empty()) keys += ", ";
    keys += row.configKey;
  }
  return keys;
}

enum class Section { None, Host, Functions, Upload };

class ConfigReader {
 public:
  explicit ConfigReader(HostConfigResult& result) : result_(result) {}

  bool Line(std::string_view line) {
    ++number_;
    line = common::Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return true;
    if (line.front() == '[') return SectionLine(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Fail("'" + std::string(line) + "' is neither a section nor a key = value line");
    }
    const std::string_view key = common::Trim(line.substr(0, equals));
    const std::string_view value = common::Trim(line.substr(equals + 1));
    switch (section_) {
      case Section::None:
        return Fail("'" + std::string(key) +
                    "' stands before any section ([Host], [Functions], [Upload])");
      case Section::Host:
        return HostLine(key, value);
      case Section::Functions:
        return FunctionLine(key, value);
      case Section::Upload:
        return UploadLine(key, value);
    }
    return true;
  }

 private:
  bool Fail(std::string message) {
    result_.line = number_;
    result_.error = std::move(message);
    return false;
  }

  bool SectionLine(std::string_view line) {
    if (line.back() != ']') return Fail("the section name has no closing ']'");
    const std::string_view name = common::Trim(line.substr(1, line.size() - 2));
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
      return Fail("unknown key '" + std::string(key) + "' in [Host] (" + KnownKeys() + ")");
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
    result_.config.settings.push_back({row->option, std::string(value), number_});
    return true;
  }

  bool FunctionLine(std::string_view key, std::string_view value) {
    int function = 0;
    const auto [end, status] = std::from_chars(key.data(), key.data() + key.size(), function);
    if (key.empty() || status != std::errc() || end != key.data() + key.size() || function < 1 ||
        function > 32767) {
      return Fail("'" + std::string(key) + "' is no menu-function number (1 to 32767)");
    }
    const auto number = static_cast<std::int16_t>(function);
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
      if (value.empty() || status != std::errc() || end != value.data() + value.size() ||
          seconds < 1 || seconds > 86400) {
        return Fail("CheckSeconds: '" + std::string(value) +
                    "' is no number of seconds (1 to 86400)");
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
      return Fail("DupeCheck: '" + std::string(value) + "' is none of name, content, both, off");
    }
    return Fail("unknown key '" + std::string(key) +
                "' in [Upload] (Check, CheckSeconds, DupeCheck)");
  }

  HostConfigResult& result_;
  Section section_ = Section::None;
  std::size_t number_ = 0;
};

}  // namespace

HostConfigResult ReadHostConfig(std::string_view text) {
  HostConfigResult result;
  ConfigReader reader(result);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (!reader.Line(text.substr(0, end))) return result;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  result.ok = true;
  return result;
}

}  // namespace quibe::terminal
