/*
 * Holds one row for each host option and the functions that turn an option's text into fields of
 * HostOptions. A lookup by option, long name, short letter or configuration key finds the row, and
 * the row's setter then checks the value and stores it. The command line and the configuration
 * thus share the same checks. A setter that refuses a value returns false, leaves the options as
 * they were and puts the reason in problem. That reason begins with a colon or a blank, so it
 * reads on after the option's name.
 */
#include "terminal/setup/host_option_table.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "board/access_letters.h"
#include "common/ascii_text.h"

namespace quibe::terminal {

namespace {

// Returns false in every case, so a setter can word its refusal and return in one statement. With
// what as "no number of seconds (0 to 86400)" and the value "5m", problem becomes ": '5m' is no
// number of seconds (0 to 86400)".
bool Quoted(std::string_view value, std::string_view what, std::string& problem) {
  problem = ": '" + std::string(value) + "' is " + std::string(what);
  return false;
}

// Takes decimal digits with at most a leading minus; a plus sign, blanks or trailing text make it
// fail. The output may be written even on failure: "12x" leaves 12 in value and returns false.
// Callers therefore parse into a local variable and store it only after success.
bool ParseNumber(std::string_view text, long low, long high, long& value) {
  if (text.empty()) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// A switch is on when the command line names it; in [Host] it reads yes or no.
bool ReadSwitch(std::string_view value, bool& on, std::string& problem) {
  // An empty value means on, because a switch named on the command line comes without one. Case
  // does not matter, and a word that is neither yes nor no leaves the flag untouched.
  const std::string lower = common::LowerAscii(value);
  if (lower.empty() || lower == "yes" || lower == "true" || lower == "on" || lower == "1") {
    on = true;
  } else if (lower == "no" || lower == "false" || lower == "off" || lower == "0") {
    on = false;
  } else {
    return Quoted(value, "neither yes nor no", problem);
  }
  return true;
}

// Guards options for which an empty value has no meaning. The message begins with a blank instead
// of a colon, as in "Log needs a file name".
bool NeedsText(std::string_view value, std::string_view what, std::string& problem) {
  if (!value.empty()) return true;
  problem = " needs " + std::string(what);
  return false;
}

bool SetSystemDirectory(std::string_view value, HostOptions& options, std::string& problem) {
  if (!NeedsText(value, "a directory", problem)) return false;
  // Trailing slashes go first, so the length is measured on what is really stored. "/bbs/" becomes
  // "/bbs"; "///" shrinks to "/", since the loop keeps one character, and is then emptied by the
  // next step.
  std::string directory(value);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory == "/") directory.clear();  // the module adds the separator itself
  if (directory.size() > LongestSystemDirectory) {
    // Longer, the module would cut the names of the board's files and find none.
    problem = ": the path is longer than " + std::to_string(LongestSystemDirectory) + " characters";
    return false;
  }
  options.systemDirectory = directory;
  return true;
}

// The limit is four characters under LongestModulePath, and the message names that lower figure,
// the longest path that is accepted. The path is stored just as given.
bool SetModulePath(std::string_view value, HostOptions& options, std::string& problem) {
  if (!NeedsText(value, "a path", problem)) return false;
  // The module names its settings and help files after it, with a four-character
  // extension; those names must fit its 79 characters too.
  if (value.size() + 4 > LongestModulePath) {
    problem = ": the path is longer than " + std::to_string(LongestModulePath - 4) + " characters";
    return false;
  }
  options.modulePath = std::string(value);
  return true;
}

// Later layers override earlier ones, so a number has to switch autoNode off again: with auto in
// the configuration and 3 on the command line, node 3 is used. The range starts at 1 and ends at
// the largest int16_t, so the cast keeps the value.
bool SetNode(std::string_view value, HostOptions& options, std::string& problem) {
  if (common::LowerAscii(value) == "auto") {
    options.autoNode = true;
    return true;
  }
  long number = 0;
  if (!ParseNumber(value, 1, 32767, number)) {
    return Quoted(value, "no node number (1 to 32767) nor auto", problem);
  }
  options.node = static_cast<std::int16_t>(number);
  options.autoNode = false;
  return true;
}

// A whole number from low to high for an option kept as an int.
bool SetCount(std::string_view value, long low, long high, std::string_view what, int& field,
              std::string& problem) {
  // Parsed as a long and narrowed only after the range check, so field keeps its old value on
  // failure. The low and high a setter passes must lie within an int. The same two bounds appear
  // in the message, which therefore cannot drift from the check.
  long number = 0;
  if (!ParseNumber(value, low, high, number)) {
    return Quoted(value,
                  "no " + std::string(what) + " (" + std::to_string(low) + " to " +
                      std::to_string(high) + ")",
                  problem);
  }
  field = static_cast<int>(number);
  return true;
}

// At least 1, since automatic choice needs a node to choose from; the top matches the highest
// number SetNode takes.
bool SetNodes(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 1, 32767, "number of nodes", options.nodeCount, problem);
}

// The bounds are those of uint16_t, so the cast loses nothing; 65535 is accepted and 65536
// refused.
bool SetLevel(std::string_view value, HostOptions& options, std::string& problem) {
  long number = 0;
  if (!ParseNumber(value, 0, 65535, number)) {
    return Quoted(value, "no access level (0 to 65535)", problem);
  }
  options.level = static_cast<std::uint16_t>(number);
  return true;
}

// The letters are collected in a local variable, so a bad one leaves the earlier flags in place.
// The message shows only the character at fault, not the whole value. A good value replaces the
// flags and does not add to them.
bool SetFlags(std::string_view value, HostOptions& options, std::string& problem) {
  char bad = 0;
  std::uint32_t flags = 0;
  if (!board::ParseFlagLetters(value, flags, bad)) {
    problem = ": '" + std::string(1, bad) + "' is no access flag (A to Z, 1 to 6)";
    return false;
  }
  options.accessFlags = flags;
  return true;
}

// The option is worded the other way round from its field: naming it turns ansi off, and a value
// of "no" turns it on. A temporary is needed for the reversal.
bool SetNoAnsi(std::string_view value, HostOptions& options, std::string& problem) {
  bool noAnsi = false;
  if (!ReadSwitch(value, noAnsi, problem)) return false;
  options.ansi = !noAnsi;
  return true;
}

// A named set also turns probing off, so a later "cp437" overrides an earlier "auto". With "auto"
// the charset field keeps what it had, and only probeCharset changes.
bool SetCharset(std::string_view value, HostOptions& options, std::string& problem) {
  const std::string lower = common::LowerAscii(value);
  if (lower == "cp437") {
    options.charset = Charset::Cp437;
  } else if (lower == "utf8" || lower == "utf-8") {
    options.charset = Charset::Utf8;
  } else if (lower != "auto") {
    return Quoted(value, "none of cp437, utf8 and auto", problem);
  }
  options.probeCharset = lower == "auto";
  return true;
}

// 0 is let through because it stands for no timeout; the top, 86400 seconds, is one day.
bool SetIdleTimeout(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 0, 86400, "number of seconds", options.idleSeconds, problem);
}

bool SetTimeLeft(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 0, MostMinutesLeft, "number of minutes", options.timeLeftMinutes, problem);
}

bool SetMaxMinutes(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 0, MostMinutesLeft, "number of minutes", options.maxMinutes, problem);
}

bool SetUploadArea(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 0, 65535, "area number", options.uploadArea, problem);
}

bool SetNewDays(std::string_view value, HostOptions& options, std::string& problem) {
  return SetCount(value, 0, 36500, "number of days", options.newDays, problem);
}

// A size in bytes, or with K, M or G after it (1024 each).
template <std::uint64_t HostOptions::*size>
bool SetSize(std::string_view value, HostOptions& options, std::string& problem) {
  // Worked example: "16M" drops its last letter, leaving "16" with a unit of 1048576, and stores
  // 16777216. A lone "K" leaves no digits and is refused by ParseNumber.
  std::string_view digits = value;
  std::uint64_t unit = 1;
  if (!digits.empty()) {
    const char last = common::LowerAscii(digits.back());
    // The units stand in the same order as the letters of "kmg", since the position of the letter
    // found is the index into them.
    const std::uint64_t units[] = {1024, 1024 * 1024, 1024 * 1024 * 1024};
    if (const auto at = std::string_view("kmg").find(last); at != std::string_view::npos) {
      unit = units[at];
      digits.remove_suffix(1);
    }
  }
  // The bound shrinks with the unit: with G the largest number is 1024, so "1024G" is accepted and
  // "1025G" refused before any multiplication takes place.
  long number = 0;
  // At most a terabyte (2^40 bytes) in any unit, so the product always fits.
  if (!ParseNumber(digits, 0, static_cast<long>((1ull << 40) / unit), number)) {
    return Quoted(value, "no size (bytes, or a number and K, M or G)", problem);
  }
  options.*size = static_cast<std::uint64_t>(number) * unit;
  return true;
}

// The options whose value is a file's name.
template <std::string HostOptions::*path>
bool SetFileName(std::string_view value, HostOptions& options, std::string& problem) {
  if (!NeedsText(value, "a file name", problem)) return false;
  options.*path = std::string(value);
  return true;
}

// Function numbers separated by commas or blanks: "31,32 35".
bool SetHandOff(std::string_view value, HostOptions& options, std::string& problem) {
  // A set, so a number given twice counts once. It is filled locally and moved into the options
  // only when every word was good; a later layer replaces the earlier list as a whole.
  std::set<std::int16_t> functions;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t start = value.find_first_not_of(", \t", at);
    // Only separators are left, as after the comma of "31,32,", so the list is done.
    if (start == std::string_view::npos) break;
    // The last word has no separator behind it; find_first_of then gives npos, which min turns
    // into the end of the text. For "31,32 35" the words run from 0 to 2, 3 to 5 and 6 to 8.
    const std::size_t end = std::min(value.find_first_of(", \t", start), value.size());
    const std::string_view word = value.substr(start, end - start);
    long number = 0;
    // The full range of int16_t is allowed, negative numbers included, unlike the keys of
    // [Functions], which start at 1.
    if (!ParseNumber(word, -32768, 32767, number)) {
      return Quoted(word, "no menu function number", problem);
    }
    functions.insert(static_cast<std::int16_t>(number));
    at = end;
  }
  // Reached with an empty value and with one of separators alone, such as ", ".
  if (functions.empty()) {
    problem = " needs menu function numbers (as 31,32,35)";
    return false;
  }
  options.handOffFunctions = std::move(functions);
  return true;
}

// The field is a template argument, so each switch gets a plain function of the signature the
// table's rows hold, with no code of its own. ReadSwitch writes the field directly, which is sound
// because it does so only for a word it knows.
template <bool HostOptions::*flag>
bool SetSwitch(std::string_view value, HostOptions& options, std::string& problem) {
  return ReadSwitch(value, options.*flag, problem);
}

// A switch that is on by default, so its value is always written out.
template <bool HostOptions::*flag>
bool SetYesNo(std::string_view value, HostOptions& options, std::string& problem) {
  // ReadSwitch would take an empty value as yes, so it has to be refused before that call.
  if (!NeedsText(value, "yes or no", problem)) return false;
  return ReadSwitch(value, options.*flag, problem);
}

// Keeps the choice as one flag, true for local time. The empty value gets its own message, so that
// it is not reported as a pair of empty quotes.
bool SetLogTime(std::string_view value, HostOptions& options, std::string& problem) {
  if (!NeedsText(value, "utc or local", problem)) return false;
  if (common::SameIgnoringCase(value, "utc")) {
    options.logLocalTime = false;
  } else if (common::SameIgnoringCase(value, "local")) {
    options.logLocalTime = true;
  } else {
    return Quoted(value, "neither utc nor local", problem);
  }
  return true;
}

// --help and --version are actions of the command line; they set nothing.
bool SetNothing(std::string_view, HostOptions&, std::string&) { return true; }

// To add an option: a name in HostOption (host_options.h), where the value lands in
// HostOptions, and one row here in the same place; give it a configKey to make it a [Host]
// key (and a line in demo/quibe-host.ini; host_option_table_test wants its sample values
// and its field in Describe). Its
// layering, the command line, the configuration and --help then follow. Where a drop file also
// gives it, ApplyDropFile (option_layers.cpp) takes it with TakeOption.
constexpr HostOptionRow Rows[] = {
    {HostOption::SystemDir, "system-dir", 0, "SystemDir", "DIR",
     "the board's files FGROUPS.PB and FILECFG.PRO, and the activity files USERDOES.n (default: "
     "the current directory)",
     SetSystemDirectory},
    {HostOption::Module, "module", 0, "Module", "PATH",
     "the module's own path; its settings file (.INI) and help file (.HLP) lie beside it (default: "
     "this program's path when a quibe.INI lies beside it, else the installed "
     "bin/../etc/quibe/QUIBE, else the samples' bin/../share/quibe/examples/QUIBE)",
     SetModulePath},
    {HostOption::Node, "node", 0, "Node", "N|auto",
     "node number; auto takes the first free node of 1 to --nodes; a node held by another "
     "session refuses the session (default: the drop file's, else auto)",
     SetNode},
    {HostOption::Nodes, "nodes", 0, "Nodes", "N",
     "how many nodes --node auto chooses from (default 32)", SetNodes},
    {HostOption::Level, "level", 0, "", "N",
     "the caller's access level (default: the drop file's, else 0)", SetLevel},
    {HostOption::Flags, "flags", 0, "", "LETTERS",
     "the caller's access flags, A to Z and 1 to 6 (default none)", SetFlags},
    {HostOption::NoAnsi, "no-ansi", 0, "", "", "the caller's terminal has no ANSI", SetNoAnsi},
    {HostOption::Charset, "charset", 0, "Charset", "cp437|utf8|auto",
     "the terminal's character set; auto asks the terminal (default: cp437 with a drop file, auto "
     "on a socket without one, else utf8 when the locale names UTF-8, else cp437)",
     SetCharset},
    {HostOption::IdleTimeout, "idle-timeout", 0, "IdleTimeout", "SECONDS",
     "end the session after that long without a key; 0 never (default 300)", SetIdleTimeout},
    {HostOption::TimeLeft, "time-left", 0, "", "MINUTES",
     "the caller's time left; the session ends when it is up", SetTimeLeft},
    {HostOption::MaxMinutes, "max-minutes", 0, "MaxMinutes", "MINUTES",
     "the most minutes a session may last, whatever the drop file or --time-left says",
     SetMaxMinutes},
    {HostOption::DropFile, "dropfile", 'D', "", "PATH",
     "the caller from a DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or CHAIN.TXT, or from the first of "
     "them in the folder PATH; a DOOR32.SYS socket is the caller's connection",
     SetFileName<&HostOptions::dropFilePath>},
    {HostOption::Local, "local", 'L', "", "",
     "local mode: the sysop at the console, of the highest access level (unless --level says), "
     "without a drop file",
     SetSwitch<&HostOptions::local>},
    {HostOption::Telnet, "telnet", 0, "Telnet", "",
     "speak telnet on the connection: on stdio or a DOOR32.SYS socket that carries the caller's "
     "own telnet connection (default: plain bytes, as a BBS that does the telnet hands its doors)",
     SetSwitch<&HostOptions::telnet>},
    {HostOption::PlainOutput, "plain-output", 0, "PlainOutput", "",
     "send the screens as they are drawn, not only what changes on the caller's screen",
     SetSwitch<&HostOptions::plainOutput>},
    {HostOption::Config, "config", 0, "", "FILE",
     "the host configuration: option defaults in [Host], menu functions mapped to programs in "
     "[Functions]",
     SetFileName<&HostOptions::configPath>},
    {HostOption::Log, "log", 0, "Log", "FILE",
     "append a JSON line for the start, each menu function and program, and the end of the session",
     SetFileName<&HostOptions::logPath>},
    {HostOption::LogTime, "log-time", 0, "LogTime", "utc|local",
     "the log's times in UTC (default, 2027-01-02T23:10:00Z) or in the local time zone with "
     "its offset (2027-01-03T00:10:00+01:00), for reading by eye",
     SetLogTime},
    {HostOption::UploadArea, "upload-area", 0, "UploadArea", "N",
     "the area that uploads go to when the menu names none; its files entry must say uploads = "
     "yes (default: none)",
     SetUploadArea},
    {HostOption::LargestUpload, "largest-upload", 0, "LargestUpload", "SIZE",
     "the largest file a caller may upload, in bytes or with K, M or G; a larger one is stopped "
     "(default 0: no limit)",
     SetSize<&HostOptions::largestUpload>},
    {HostOption::LeastFreeSpace, "least-free-space", 0, "LeastFreeSpace", "SIZE",
     "the disk space an upload must leave free; an upload that would take more is stopped "
     "(default 16M)",
     SetSize<&HostOptions::leastFreeSpace>},
    {HostOption::EscapeControls, "escape-controls", 0, "ZmodemEscape", "",
     "the line to the caller changes control bytes on the way (a BBS that translates its doors' "
     "output, as ENiGMA does): downloads go with every control byte escaped (sz --escape), "
     "uploads are refused",
     SetSwitch<&HostOptions::escapeControls>},
    {HostOption::SettleLine, "settle-line", 0, "", "",
     "before the first screen, drop what the caller's terminal still sends of a transfer the BBS "
     "has just made (a ZMODEM receiver's last headers), until the line is quiet",
     SetSwitch<&HostOptions::settleLine>},
    {HostOption::DownloadTimeCheck, "download-time-check", 0, "DownloadTimeCheck", "yes|no",
     "refuse a download whose time at the caller's line speed is longer than his time left "
     "(default yes)",
     SetYesNo<&HostOptions::downloadTimeCheck>},
    {HostOption::NewDays, "new-days", 0, "NewDays", "DAYS",
     "the files of these last days are new to a caller whose last call neither the drop file "
     "nor Quibe's own record (QUIBE.NEW in the system directory) gives (default 14)",
     SetNewDays},
    {HostOption::Result, "result", 0, "", "FILE",
     "write FileGroup=, FileArea= and OptionFlags= at the end (and the request of a handed-off "
     "function)",
     SetFileName<&HostOptions::resultPath>},
    {HostOption::HandOff, "handoff", 0, "Handoff", "N,N,...",
     "menu functions handed back to the BBS: calling one ends the session with status 10, the "
     "request in the result file",
     SetHandOff},
    {HostOption::Demo, "demo", 0, "", "", "run on a built-in sample board",
     SetSwitch<&HostOptions::demo>},
    {HostOption::Help, "help", 0, "", "", "show this text and exit", SetNothing},
    {HostOption::Version, "version", 0, "", "", "show the version and exit", SetNothing},
};

// Runs while compiling. RowOf uses an option's number as an index into Rows, so a row that is
// missing, extra or out of place would hand out another option's setter and texts. Comparing the
// sizes first catches a name added without its row.
constexpr bool RowsFollowTheNames() {
  if (std::size(Rows) != HostOptionCount) return false;
  for (std::size_t i = 0; i < std::size(Rows); ++i) {
    if (static_cast<std::size_t>(Rows[i].option) != i) return false;
  }
  return true;
}
// Stops the build when a name and its row do not match, before a lookup could go wrong at run
// time.
static_assert(RowsFollowTheNames(), "one row for each HostOption, in its order");

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it and pointers to its rows.
std::span<const HostOptionRow> HostOptionRows() { return Rows; }

// A direct index without a bounds check. The option must be a real one: HostOption::Count, which a
// fresh HostConfig::Setting holds, has no row.
const HostOptionRow& RowOf(HostOption option) { return Rows[static_cast<std::size_t>(option)]; }

// The match is exact, with regard to case, and the names in the table have no leading dashes, so
// the caller passes "node" and not "--node". A null result means there is no such option.
const HostOptionRow* RowNamed(std::string_view name) {
  for (const HostOptionRow& row : Rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Case is ignored, so "d" and "D" both find the drop file option, and two options cannot share a
// letter in different case: the earlier row would win. Rows without a short name hold 0 and are
// skipped, so a letter of 0 finds nothing.
const HostOptionRow* RowOfShortName(char letter) {
  for (const HostOptionRow& row : Rows) {
    if (row.shortName != 0 && common::LowerAscii(row.shortName) == common::LowerAscii(letter)) {
      return &row;
    }
  }
  return nullptr;
}

// Rows with an empty configKey are passed over, so an empty key cannot match them. An option meant
// for the command line alone, such as level, gives null here, and HostLine then reports "level" as
// an unknown key.
const HostOptionRow* RowOfConfigKey(std::string_view key) {
  for (const HostOptionRow& row : Rows) {
    if (!row.configKey.empty() && common::SameIgnoringCase(row.configKey, key)) return &row;
  }
  return nullptr;
}

}  // namespace quibe::terminal
