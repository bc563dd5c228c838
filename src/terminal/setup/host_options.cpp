#include "terminal/setup/host_options.h"

#include <algorithm>
#include <string_view>

#include "common/ascii_text.h"
#include "terminal/setup/host_option_table.h"

namespace quibe::terminal {

namespace {

bool NamesUtf8(std::string_view value) {
  const std::string lower = common::LowerAscii(value);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// One word of the command line read as a long option: "--name" or "--name=value".
struct LongOption {
  std::string_view name;
  std::string_view value;
  bool valueInWord = false;
};

LongOption SplitLongOption(std::string_view word) {
  LongOption option{word.substr(2), {}, false};
  if (const std::size_t equals = option.name.find('='); equals != std::string_view::npos) {
    option.value = option.name.substr(equals + 1);
    option.name = option.name.substr(0, equals);
    option.valueInWord = true;
  }
  return option;
}

bool IsLongOption(std::string_view word) { return word.size() >= 3 && word.substr(0, 2) == "--"; }

// The module's option letters, in either case ("f:F:aAgGcCn:N:uU").
bool IsModuleOptionLetter(char letter) {
  return std::string_view("fagcnu").find(common::LowerAscii(letter)) != std::string_view::npos;
}

// What one word of the host's is, and its option's value when the word holds it.
struct HostWord {
  const HostOptionRow* row = nullptr;  // null: the module's words begin here
  std::string label;                   // "--node", "-D", for messages
  std::string_view value;
  bool valueInWord = false;
  std::string error;  // a word that is no host option but looks like one
};

HostWord ReadHostWord(std::string_view word) {
  HostWord read;
  if (IsLongOption(word)) {
    const LongOption option = SplitLongOption(word);
    read.label = "--" + std::string(option.name);
    read.row = RowNamed(option.name);
    read.value = option.value;
    read.valueInWord = option.valueInWord;
    if (read.row == nullptr) read.error = "unknown option " + read.label;
    return read;
  }
  // A word of one dash: an OpenDoors-style switch, one of the module's options, or a fault.
  if (word.size() < 2 || word[0] != '-' || word == "--" || IsModuleOptionLetter(word[1])) {
    return read;
  }
  read.label = std::string(word.substr(0, 2));
  read.row = RowOfShortName(word[1]);
  if (read.row == nullptr) {
    read.error = "unknown option " + read.label +
                 " (the module's options are -a -c -f -g -n -u; the host's are -D, -L and "
                 "those of --help)";
    return read;
  }
  if (word.size() > 2) {  // -DPATH, as OpenDoors also takes it
    read.value = word.substr(2);
    read.valueInWord = true;
  }
  return read;
}

// Reads the host's words from argv[index] on, up to the first of the module's; index is left
// on it. False with parsed's action and error set on a usage error, or on --help and
// --version, which end the reading.
bool ReadHostWords(int argc, const char* const* argv, int& index, ParsedCommandLine& parsed) {
  const auto fail = [&parsed](std::string message) {
    parsed.action = ParsedCommandLine::Action::Error;
    parsed.error = std::move(message);
    return false;
  };
  for (; index < argc; ++index) {
    const std::string_view word = argv[index];
    if (word == "--") {
      ++index;
      return true;
    }
    HostWord read = ReadHostWord(word);
    if (!read.error.empty()) return fail(read.error);
    if (read.row == nullptr) return true;  // the module's words begin
    const HostOptionRow& row = *read.row;
    if (row.IsSwitch() && read.valueInWord) return fail(read.label + " takes no value");
    if (!row.IsSwitch() && !read.valueInWord) {
      if (index + 1 >= argc) return fail(read.label + " needs a value");
      read.value = argv[++index];
    }
    if (row.option == HostOption::Help || row.option == HostOption::Version) {
      parsed.action = row.option == HostOption::Help ? ParsedCommandLine::Action::Help
                                                     : ParsedCommandLine::Action::Version;
      return false;
    }
    std::string error;
    if (!ApplyHostOption(row.option, read.value, OptionLayer::CommandLine, read.label,
                         parsed.options, error)) {
      return fail(error);
    }
  }
  return true;
}

// The options that cannot go together; the message, or empty.
std::string ClashOf(const HostOptions& options) {
  if (options.demo && options.SetBy(HostOption::SystemDir) == OptionLayer::CommandLine) {
    return "--demo brings its own board: it cannot be used with --system-dir";
  }
  if (options.local && !options.dropFilePath.empty()) {
    return "-L is a run at the console without a drop file: it cannot be used with -D or "
           "--dropfile";
  }
  return {};
}

constexpr std::size_t UsageWidth = 79;  // columns, so that no line wraps on an 80-column terminal

// A paragraph in lines of at most UsageWidth columns broken at blanks, each line after the
// first indented by indent columns.
void AppendWrapped(std::string_view paragraph, std::size_t indent, std::string& text) {
  std::size_t width = UsageWidth - (text.size() - (text.rfind('\n') + 1));
  while (paragraph.size() > width) {
    std::size_t cut = paragraph.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = width;  // one word longer than a line
    text.append(paragraph.substr(0, cut)).append(1, '\n').append(indent, ' ');
    paragraph.remove_prefix(cut < paragraph.size() && paragraph[cut] == ' ' ? cut + 1 : cut);
    width = UsageWidth - indent;
  }
  text.append(paragraph).append(1, '\n');
}

// "  --name VALUE" and its help beside it from column 26, or below it when it is longer.
void AppendUsageRow(const HostOptionRow& row, std::string& text) {
  constexpr std::size_t HelpColumn = 26;
  std::string left = "  ";
  if (row.shortName != 0) left.append(1, '-').append(1, row.shortName).append(", ");
  left.append("--").append(row.name);
  if (!row.IsSwitch()) left.append(1, ' ').append(row.valueName);
  text += left;
  if (left.size() + 2 <= HelpColumn) {
    text.append(HelpColumn - left.size(), ' ');
  } else {
    text += '\n';
    text.append(HelpColumn, ' ');
  }
  AppendWrapped(row.help, HelpColumn, text);
}

}  // namespace

int CappedMinutesLeft(const HostOptions& options) {
  if (options.maxMinutes < 0) return options.timeLeftMinutes;
  if (options.timeLeftMinutes < 0) return options.maxMinutes;
  return std::min(options.timeLeftMinutes, options.maxMinutes);
}

bool TakeOption(HostOptions& options, HostOption option, OptionLayer layer) {
  OptionLayer& setBy = options.setBy[static_cast<std::size_t>(option)];
  if (layer < setBy) return false;
  setBy = layer;
  return true;
}

bool ApplyHostOption(HostOption option, std::string_view value, OptionLayer layer,
                     std::string_view label, HostOptions& options, std::string& error) {
  if (layer < options.SetBy(option)) return true;
  std::string problem;
  if (!RowOf(option).set(value, options, problem)) {
    error = std::string(label) + problem;
    return false;
  }
  TakeOption(options, option, layer);
  return true;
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
  parsed.options.charset = CharsetFromLocale(locale);
  int index = 1;
  if (!ReadHostWords(argc, argv, index, parsed)) return parsed;
  for (; index < argc; ++index) parsed.options.moduleWords.emplace_back(argv[index]);
  if (std::string clash = ClashOf(parsed.options); !clash.empty()) {
    parsed.action = ParsedCommandLine::Action::Error;
    parsed.error = std::move(clash);
  }
  return parsed;
}

std::string UsageText() {
  std::string text = R"(Usage: quibe [HOST OPTIONS] [--] [MODULE OPTIONS...]

Runs the Quibe file-area browser for a caller on this terminal (or on the pipe
or socket a BBS hands its doors). The first word that is no host option, and
every word after "--", goes to the module: -a -g -c -u -n GROUP -f SETTINGS, in
either case (so -N is the module's start group, not a node as in OpenDoors).

Module options:
  -a                      start in the area list, without the group list
  -g                      the group list only, as a chooser: Enter stores the
                          group in the result file and ends the run
  -c                      chooser: Enter stores the group or area and ends the
                          run, instead of listing the area's files
  -n GROUP                with -a, show the areas of group GROUP (default: all)
  -u                      write the node's activity file USERDOES.n while the
                          caller browses
  -f SETTINGS             read the module settings from SETTINGS instead of
                          the module path's .INI

Host options:
)";
  for (const HostOptionRow& row : HostOptionRows()) AppendUsageRow(row, text);
  text += "\n";
  std::string keys =
      "The host configuration's [Host] keys give defaults to the options of the same name:";
  for (const HostOptionRow& row : HostOptionRows()) {
    if (!row.configKey.empty()) keys.append(1, ' ').append(row.configKey);
  }
  // Lines after the first are indented, so every key stands after a blank.
  AppendWrapped(keys + ".", 2, text);
  text += R"(An option on the command line wins over the drop file, which wins over [Host];
a Charset in [Host] wins over a drop file's cp437.

Exit status: 0 the module ended the run; 1 hangup, idle time-out, time up or
signal; 2 usage error, or a bad drop file or host configuration; 3 FGROUPS.PB
or FILECFG.PRO could not be opened (or the node file locked); 4 the result file
could not be written at the end; 5 the node given is held by another session;
the nodes are all held: 6 (the caller is told); 10 a menu function was handed
off.
)";
  return text;
}

}  // namespace quibe::terminal
