#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/transfers/upload_rules.h"
#include "terminal/wire/output_translation.h"

namespace quibe::terminal {

// Every host option, by the name code uses for it; host_option_table.cpp holds one row for
// each, in this order, from which the command line, the [Host] keys and --help follow.
enum class HostOption : std::uint8_t {
  SystemDir,
  Module,
  Node,
  Nodes,
  Level,
  Flags,
  NoAnsi,
  Charset,
  IdleTimeout,
  TimeLeft,
  MaxMinutes,
  DropFile,
  Local,
  Telnet,
  PlainOutput,
  Config,
  Log,
  LogTime,
  UploadArea,
  LargestUpload,
  LeastFreeSpace,
  EscapeControls,
  SettleLine,
  DownloadTimeCheck,
  NewDays,
  Result,
  HandOff,
  Demo,
  Help,
  Version,
  Count  // not an option: the number of them
};
inline constexpr std::size_t HostOptionCount = static_cast<std::size_t>(HostOption::Count);

// Where an option's value came from, weakest first: a value is taken only from a layer at
// least as strong as the one that set the option, so the layers may be laid in any order.
// DropFileDefault is the drop file's cp437: under a character set the configuration names.
enum class OptionLayer : std::uint8_t { Default, DropFileDefault, Config, DropFile, CommandLine };

// What the standard input is, as the run finds it when it starts.
struct StandardInput {
  bool terminal = false;
  bool socket = false;  // a listener's connection: inetd, systemd's Accept=yes, socat
};

// What the command line asks of the host:
//   quibe [HOST OPTIONS] [--] [MODULE WORDS...]
// Host options are long options, and -D PATH and -L as doors know them from OpenDoors; the
// first of the module's words (one of its options -a -c -f -g -n -u, in either case, or a
// word that is no option), or every word after "--", goes to the module unchanged, behind
// the module path. Any other word led by "-" is a usage error.
struct HostOptions {
  std::string systemDirectory = ".";  // without a final separator
  std::string modulePath;             // empty: the running executable's path
  std::int16_t node = 1;
  bool autoNode = false;  // the first free node of 1..nodeCount, taken when the session starts
  int nodeCount = 32;
  std::uint16_t level = 0;
  std::uint32_t accessFlags = 0;
  bool ansi = true;
  Charset charset = Charset::Cp437;
  bool probeCharset = false;        // --charset auto: ask the terminal
  int idleSeconds = 300;            // 0: no idle time-out
  int timeLeftMinutes = -1;         // -1: no limit
  int maxMinutes = -1;              // a cap on the time left whatever gives it; -1: none
  std::string logPath;              // empty: no log
  bool logLocalTime = false;        // the log's times in the local zone, not UTC
  int uploadArea = 0;               // where uploads go when the menu names no area; 0: none
  std::uint64_t largestUpload = 0;  // bytes of one uploaded file; 0: no limit
  std::uint64_t leastFreeSpace = 16ull * 1024 * 1024;  // bytes an upload leaves free on the disk
  bool downloadTimeCheck = true;  // a batch longer than the time left is refused
  int newDays = 14;               // without a last call known, files of these last days are new
  bool settleLine = false;        // drop a transfer's last bytes before the first screen
  bool escapeControls = false;    // the line changes control bytes: sz escapes them all, no rz
  std::string resultPath;         // empty: no result file
  bool demo = false;
  bool telnet = false;
  bool plainOutput = false;               // no model of the caller's screen: every byte as drawn
  std::string configPath;                 // empty: no host configuration
  std::string dropFilePath;               // empty: no drop file; a folder: the drop file in it
  bool local = false;                     // a sysop at the console: no drop file
  std::string callerName;                 // from the drop file, for the log
  std::uint32_t callerBitsPerSecond = 0;  // the caller's line speed from the drop file; 0: unknown
  int callerLastCall = 0;                 // YYYYMMDD from the drop file; 0: not given
  int socketHandle = -1;                  // the caller's inherited socket; -1: stdin and stdout
  StandardInput standardInput;            // set by the run, not by an option
  // Menu functions mapped to programs by the host configuration: the command's words,
  // placeholders still in them.
  std::map<std::int16_t, std::vector<std::string>> programs;
  UploadRules upload;  // the host configuration's [Upload] section
  // Menu functions handed back to the BBS (--handoff): calling one ends the session.
  std::set<std::int16_t> handOffFunctions;
  std::vector<std::string> moduleWords;
  // "FILE:LINE" of the [Host] SystemDir that set the system directory; empty when another
  // layer set it.
  std::string systemDirectoryFrom;
  // The layer that set each option, by HostOption.
  std::array<OptionLayer, HostOptionCount> setBy{};

  OptionLayer SetBy(HostOption option) const { return setBy[static_cast<std::size_t>(option)]; }
};

// Whether a value of layer may set option: true, and the option marked as set by it, when
// the layer is at least as strong as the one that set it so far.
bool TakeOption(HostOptions& options, HostOption option, OptionLayer layer);

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error } action = Action::Run;
  HostOptions options;
  std::string error;  // for Error: what is wrong, in one line
};

// The locale variables that decide the default character set, in the order that counts.
struct LocaleVariables {
  const char* all = nullptr;    // LC_ALL
  const char* ctype = nullptr;  // LC_CTYPE
  const char* lang = nullptr;   // LANG
};

// UTF-8 when the first of the variables that is set names UTF-8, else CP437.
Charset CharsetFromLocale(const LocaleVariables& locale);

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv,
                                   const LocaleVariables& locale);

// Sets option from its value text for layer; false with error set when the value is wrong.
// label names the option in the message ("--node" on the command line, "Node" in the host
// configuration). A layer weaker than the one that set the option is passed over unchecked.
bool ApplyHostOption(HostOption option, std::string_view value, OptionLayer layer,
                     std::string_view label, HostOptions& options, std::string& error);

// The text of --help.
std::string UsageText();

// The time left after every layer: the cap of --max-minutes over what gave it.
int CappedMinutesLeft(const HostOptions& options);

// The most minutes left that --time-left takes: about two years.
inline constexpr long MostMinutesLeft = 1000000;

// The longest path the module keeps (its paths hold 79 characters).
inline constexpr std::size_t LongestModulePath = 79;
// The longest system directory whose file names all fit the module's paths: the longest is
// the activity file of a five-digit node, "/USERDOES.32767", 15 characters after it.
inline constexpr std::size_t LongestSystemDirectory = LongestModulePath - 15;

}  // namespace quibe::terminal
