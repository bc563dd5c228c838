#include "terminal/setup/host_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "board/access_letters.h"
#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

bool NamesUtf8(std::string_view value) {
  const std::string lower = common::LowerAscii(value);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

bool ParseNumber(std::string_view text, long low, long high, long& value) {
  if (text.empty()) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The options that take a value; the others are switches.
constexpr std::string_view ValuedOptions[] = {"system-dir", "module",  "node",         "level",
                                              "flags",      "charset", "idle-timeout", "time-left",
                                              "log",        "result",  "config",       "dropfile"};

bool TakesValue(std::string_view name) {
  for (std::string_view v : ValuedOptions) {
    if (v == name) return true;
  }
  return false;
}

bool IsSwitch(std::string_view name) {
  return name == "no-ansi" || name == "demo" || name == "telnet" || name == "help" ||
         name == "version";
}

}  // namespace

bool ApplyHostOption(std::string_view name, std::string_view value, std::string_view label,
                     HostOptions& options, std::string& error) {
  const std::string named(label);
  const std::string quoted = "'" + std::string(value) + "'";
  long number = 0;
  if (name == "system-dir") {
    std::string directory(value);
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (directory == "/") directory.clear();  // the module adds the separator itself
    if (value.empty()) {
      error = named + " needs a directory";
      return false;
    }
    if (directory.size() > LongestSystemDirectory) {
      // Longer, the module would cut the names of the board's files and find none.
      error = named + ": the path is longer than " + std::to_string(LongestSystemDirectory) +
              " characters";
      return false;
    }
    options.systemDirectory = directory;
    options.systemDirectoryGiven = true;
  } else if (name == "module") {
    // The module names its settings and help files after it, with a four-character
    // extension; those names must fit its 79 characters too.
    if (value.empty() || value.size() + 4 > LongestModulePath) {
      error = value.empty() ? named + " needs a path"
                            : named + ": the path is longer than 75 characters";
      return false;
    }
    options.modulePath = std::string(value);
  } else if (name == "node") {
    if (!ParseNumber(value, 1, 32767, number)) {
      error = named + ": " + quoted + " is no node number (1 to 32767)";
      return false;
    }
    options.node = static_cast<std::int16_t>(number);
  } else if (name == "level") {
    if (!ParseNumber(value, 0, 65535, number)) {
      error = named + ": " + quoted + " is no access level (0 to 65535)";
      return false;
    }
    options.level = static_cast<std::uint16_t>(number);
  } else if (name == "flags") {
    char bad = 0;
    if (!board::ParseFlagLetters(value, options.accessFlags, bad)) {
      error = named + ": '" + std::string(1, bad) + "' is no access flag (A to Z, 1 to 6)";
      return false;
    }
  } else if (name == "charset") {
    const std::string lower = common::LowerAscii(value);
    options.probeCharset = lower == "auto";
    if (lower == "cp437") {
      options.charset = Charset::Cp437;
    } else if (lower == "utf8" || lower == "utf-8") {
      options.charset = Charset::Utf8;
    } else if (lower != "auto") {
      error = named + ": " + quoted + " is none of cp437, utf8 and auto";
      return false;
    }
  } else if (name == "idle-timeout") {
    if (!ParseNumber(value, 0, 86400, number)) {
      error = named + ": " + quoted + " is no number of seconds (0 to 86400)";
      return false;
    }
    options.idleSeconds = static_cast<int>(number);
  } else if (name == "time-left") {
    if (!ParseNumber(value, 0, MostMinutesLeft, number)) {
      error = named + ": " + quoted + " is no number of minutes (0 to " +
              std::to_string(MostMinutesLeft) + ")";
      return false;
    }
    options.timeLeftMinutes = static_cast<int>(number);
  } else if (name == "log" || name == "result" || name == "config" || name == "dropfile") {
    if (value.empty()) {
      error = named + " needs a file name";
      return false;
    }
    std::string& path = name == "log"      ? options.logPath
                        : name == "result" ? options.resultPath
                        : name == "config" ? options.configPath
                                           : options.dropFilePath;
    path = std::string(value);
  } else if (name == "no-ansi") {
    options.ansi = false;
  } else if (name == "demo") {
    options.demo = true;
  } else if (name == "telnet") {
    options.telnet = true;
  }
  return true;
}

bool ParsedCommandLine::Gave(std::string_view name) const {
  for (const std::string& option : given) {
    if (option == name) return true;
  }
  return false;
}

Charset CharsetFromLocale(const LocaleVariables& locale) {
  for (const char* value : {locale.all, locale.ctype, locale.lang}) {
    if (value != nullptr && *value != '\0') {
      return NamesUtf8(value) ? Charset::Utf8 : Charset::Cp437;
    }
  }
  return Charset::Cp437;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv,
                                   const LocaleVariables& locale) {
  ParsedCommandLine parsed;
  HostOptions& options = parsed.options;
  options.charset = CharsetFromLocale(locale);
  auto fail = [&parsed](std::string message) {
    parsed.action = ParsedCommandLine::Action::Error;
    parsed.error = std::move(message);
    return parsed;
  };

  int index = 1;
  for (; index < argc; ++index) {
    const std::string_view word = argv[index];
    if (word == "--") {
      ++index;
      break;
    }
    if (word.size() < 3 || word.substr(0, 2) != "--") break;  // the module's words begin

    std::string_view name = word.substr(2);
    std::string_view value;
    bool valueInWord = false;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      valueInWord = true;
    }
    if (TakesValue(name)) {
      if (!valueInWord) {
        if (index + 1 >= argc) return fail("--" + std::string(name) + " needs a value");
        value = argv[++index];
      }
    } else if (IsSwitch(name)) {
      if (valueInWord) return fail("--" + std::string(name) + " takes no value");
      if (name == "help") {
        parsed.action = ParsedCommandLine::Action::Help;
        return parsed;
      }
      if (name == "version") {
        parsed.action = ParsedCommandLine::Action::Version;
        return parsed;
      }
    } else {
      return fail("unknown option --" + std::string(name));
    }
    std::string error;
    if (!ApplyHostOption(name, value, "--" + std::string(name), options, error)) {
      return fail(error);
    }
    parsed.given.emplace_back(name);
  }
  for (; index < argc; ++index) options.moduleWords.emplace_back(argv[index]);

  if (options.demo && options.systemDirectoryGiven) {
    return fail("--demo brings its own board: it cannot be used with --system-dir");
  }
  return parsed;
}

std::string UsageText() {
  return R"(Usage: quibe [HOST OPTIONS] [--] [MODULE OPTIONS...]

Runs the Quibe file-area browser for a caller on this terminal (or on the pipe or
socket a BBS hands its doors). The first word that is no host option, and every
word after "--", goes to the module: -a -g -c -u -n GROUP -f SETTINGS.

Host options:
  --system-dir DIR        the board's files FGROUPS.PB and FILECFG.PRO, and the
                          activity files USERDOES.n (default: the current directory)
  --module PATH           the module's own path; its settings file (.INI) and help
                          file (.HLP) lie beside it (default: this program's path)
  --node N                node number (default 1)
  --level N               the caller's access level (default 0)
  --flags LETTERS         the caller's access flags, A to Z and 1 to 6 (default none)
  --no-ansi               the caller's terminal has no ANSI
  --charset cp437|utf8|auto
                          the terminal's character set; auto asks the terminal
                          (default: cp437 with a drop file, else utf8 when the
                          locale names UTF-8, else cp437)
  --idle-timeout SECONDS  end the session after that long without a key; 0 never
                          (default 300)
  --time-left MINUTES     the caller's time left; the session ends when it is up
  --dropfile FILE         the caller from a DOOR32.SYS, DOOR.SYS or DORINFO1.DEF;
                          a DOOR32.SYS socket is the caller's connection
  --telnet                speak telnet on the connection (implied by a socket)
  --config FILE           the host configuration: option defaults in [Host],
                          menu functions mapped to programs in [Functions]
  --log FILE              append a JSON line for the start, each menu function and
                          program, and the end of the session
  --result FILE           write FileGroup=, FileArea= and OptionFlags= at the end
  --demo                  run on a built-in sample board
  --help, --version       show this text or the version, and exit

Exit status: 0 the module ended the run; 1 hangup, idle time-out, time up or
signal; 2 usage error, or a bad drop file or host configuration; 3 FGROUPS.PB
or FILECFG.PRO could not be opened.
)";
}

}  // namespace quibe::terminal
