// The host configuration, and how it, a drop file and the command line make the options.
#include "terminal/setup/host_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "terminal/setup/host_option_table.h"
#include "terminal/setup/option_layers.h"
#include "tests/host/temp_dir.h"

namespace quibe::terminal {

namespace {

using namespace std::string_literals;

using Words = std::vector<std::string>;

// The words are taken by value, so the program name that argc and argv begin with goes into a
// copy. The fixed locale name keeps the results the same on every machine; with no other say in
// the matter, the charset follows from it, which the layer tests below build on.
ParsedCommandLine Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "quibe");
  return ParseCommandLine(static_cast<int>(words.size()), words.data(), {"en_US.UTF-8"});
}

// EXPECT_TRUE does not stop the test: a text that fails to read is reported with its line and
// error, and the caller still gets whatever configuration came back.
HostConfig Config(std::string_view text) {
  const HostConfigResult r = ReadHostConfig(text);
  EXPECT_TRUE(r.ok) << r.line << ": " << r.error;
  return r.config;
}

// One text holds the allowances of the reader together: both remark signs, CR LF beside LF, blanks
// around keys, values and section names, and keys and sections in any case.
TEST(HostConfig, ReadsHostDefaultsAndMappedFunctions) {
  const HostConfig config = Config(
      "; remark\r\n"
      "# remark\n"
      "\n"
      "[host]\n"
      "  systemdir = /bbs/data  \n"
      "NODE=4\n"
      "Charset = auto\n"
      "IdleTimeout = 120\n"
      "Log = /bbs/logs/quibe.log\n"
      "Module = /bbs/quibe/QUIBE\n"
      "[ Functions ]\n"
      "32 = /usr/local/bin/send-files --node {node} {data}\n"
      "68 = \"/bbs/bin/edit tags\" --x='a b'\n");
  // The count must hold before the elements are indexed, hence ASSERT. Six keys stand under
  // [host], and they keep the order of the text, so index 2 is the Charset line.
  ASSERT_EQ(config.settings.size(), 6u);
  EXPECT_EQ(config.settings[0].option, HostOption::SystemDir);
  EXPECT_EQ(config.settings[0].value, "/bbs/data");
  EXPECT_EQ(config.settings[0].line, 5u);
  EXPECT_EQ(config.settings[2].option, HostOption::Charset);
  ASSERT_EQ(config.programs.size(), 2u);
  // Names in braces come through as they stand; reading only splits the command into words.
  EXPECT_EQ(config.programs.at(32),
            (Words{"/usr/local/bin/send-files", "--node", "{node}", "{data}"}));
  // Double quotes keep the blank inside one word. Single quotes may also open in the middle of a
  // word: --x='a b' gives the one word --x=a b.
  EXPECT_EQ(config.programs.at(68), (Words{"/bbs/bin/edit tags", "--x=a b"}));
}

TEST(HostConfig, TheSampleConfigurationReads) {
  std::string text = testing::ReadBytes(std::string(QUIBE_DEMO_DIR) + "/quibe-host.ini");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(ReadHostConfig(text).ok);
  // With every remark of a key taken away, every key and example reads too.
  std::string uncommented;
  std::size_t keys = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // The last line may lack its newline: find then gives npos, min turns it into the size of the
    // text, and start moves past the end, which stops the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    // A semicolon followed directly by text that has an equals sign is a key put out of use; one
    // followed by a blank is prose and stays a remark. So ";Node = 2" becomes "Node = 2", while ";
    // Node = 2" is left alone.
    if (line.size() > 1 && line[0] == ';' && line[1] != ' ' &&
        line.find('=') != std::string::npos) {
      line.erase(0, 1);
      ++keys;
    }
    uncommented += line + "\n";
    start = end + 1;
  }
  const HostConfigResult all = ReadHostConfig(uncommented);
  ASSERT_TRUE(all.ok) << all.line << ": " << all.error;
  // A key added to or taken from the sample file as a remark changes this number, which must then
  // be changed with it.
  EXPECT_EQ(keys, 26u);
  std::size_t hostKeys = 0;
  // A key may stand only once and an unknown one is refused, so when the number of settings equals
  // the number of rows with a key, the sample shows each of those keys.
  for (const HostOptionRow& row : HostOptionRows()) hostKeys += row.configKey.empty() ? 0 : 1;
  EXPECT_EQ(all.config.settings.size(), hostKeys);  // every [Host] key
  EXPECT_EQ(all.config.programs.size(), 7u);
  EXPECT_EQ(all.config.upload.check.size(), 3u);  // the sample check, {file} {name}
  EXPECT_EQ(all.config.upload.checkLimit, std::chrono::seconds(60));
  EXPECT_EQ(all.config.upload.dupes, DupeCheck::Both);
}

TEST(HostConfig, TheUploadSectionNamesACheckProgramAndItsLimit) {
  const HostConfigResult r = ReadHostConfig(
      "[upload]\nCheck = '/bbs/bin/check upload' --name={name} {file}\ncheckseconds = 5\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.config.upload.check,
            (std::vector<std::string>{"/bbs/bin/check upload", "--name={name}", "{file}"}));
  EXPECT_EQ(r.config.upload.checkLimit, std::chrono::seconds(5));
  // The words are read without regard to case, as the mixed spellings show.
  for (const auto& [word, kind] :
       {std::pair{"Name", DupeCheck::Name}, std::pair{"content", DupeCheck::Content},
        std::pair{"BOTH", DupeCheck::Both}, std::pair{"off", DupeCheck::Off}}) {
    const HostConfigResult dupes = ReadHostConfig(std::string("[Upload]\nDupeCheck = ") + word);
    ASSERT_TRUE(dupes.ok) << dupes.error;
    EXPECT_EQ(dupes.config.upload.dupes, kind) << word;
  }
  // A section without keys is no error: there is no check program, and the limit stays at its
  // default of 60 seconds.
  const HostConfigResult none = ReadHostConfig("[Upload]\n");
  ASSERT_TRUE(none.ok);
  EXPECT_TRUE(none.config.upload.check.empty());
  EXPECT_EQ(none.config.upload.checkLimit, std::chrono::seconds(60));
}

// Each text must fail with the number of the line at fault and a message that holds the given
// part. For a repeated key that is the later line, with the first one named in the message. The
// values 0 and 86401 lie just outside the range of CheckSeconds, 86400 being the seconds of a day.
TEST(HostConfig, WrongLinesAreNamed) {
  const struct {
    const char* text;
    std::size_t line;
    const char* error;
  } cases[] = {
      {"Node = 2\n", 1, "before any section"},
      {"[Host]\nNode = 0\n", 2, "Node: '0' is no node number"},
      {"[Host]\nCharset = latin1\n", 2, "Charset: 'latin1'"},
      {"[Host]\nIdleTimeout = soon\n", 2, "IdleTimeout"},
      {"[Host]\nSystemDir =\n", 2, "SystemDir needs a directory"},
      {"[Host]\nIdelTimeout = 5\n", 2, "unknown key 'IdelTimeout'"},
      {"[Host]\nNode = 2\nnode = 3\n", 3, "Node is set twice (first on line 2)"},
      {"[Hosts]\n", 1, "unknown section [Hosts]"},
      {"[Host\n", 1, "no closing"},
      {"[Host]\njust words\n", 2, "neither a section nor"},
      {"[Functions]\nabc = /bin/x\n", 2, "'abc' is no menu-function number"},
      {"[Functions]\n0 = /bin/x\n", 2, "'0' is no menu-function number"},
      {"[Functions]\n40000 = /bin/x\n", 2, "'40000'"},
      {"[Functions]\n32 = /bin/x\n\n32 = /bin/y\n", 4, "mapped twice"},
      {"[Functions]\n32 = /bin/x 'open\n", 2, "menu function 32: a single quote"},
      {"[Functions]\n32 =\n", 2, "menu function 32: no program"},
      {"[Upload]\nCheck = /bin/x \"open\n", 2, "Check: a double quote"},
      {"[Upload]\nCheck =\n", 2, "Check: no program"},
      {"[Upload]\nCheckSeconds = 0\n", 2, "CheckSeconds: '0'"},
      {"[Upload]\nCheckSeconds = 86401\n", 2, "CheckSeconds: '86401'"},
      {"[Upload]\nCheckSeconds = 5s\n", 2, "CheckSeconds: '5s'"},
      {"[Upload]\nScanner = /bin/x\n", 2, "unknown key 'Scanner' in [Upload]"},
      {"[Upload]\nDupeCheck = sha\n", 2, "DupeCheck: 'sha' is none of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const HostConfigResult r = ReadHostConfig(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, c.line);
    // Only a part is looked for, so the rest of a message can be reworded without touching the
    // table.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(HostConfig, ABomIsPassedOverAZeroByteRefusedAndALongLineQuotedCut) {
  // The hex escape ends at the bracket, since that is no hex digit. Without passing over the three
  // bytes, the first line would not begin with a bracket and could not be taken for a section.
  const HostConfigResult bom = ReadHostConfig("\xEF\xBB\xBF[Host]\r\nNode = 2\r\n");
  ASSERT_TRUE(bom.ok) << bom.line << ": " << bom.error;
  ASSERT_EQ(bom.config.settings.size(), 1u);
  EXPECT_EQ(bom.config.settings[0].value, "2");

  // A path cut at its zero byte wherever it is opened would name another directory.
  const HostConfigResult zero = ReadHostConfig("[Host]\nSystemDir = /bbs\0/other\n"s);
  // The s suffix on the text matters: it makes a std::string of the full length, where a plain
  // literal would end at the zero byte and the reader would never see it.
  EXPECT_FALSE(zero.ok);
  EXPECT_EQ(zero.line, 2u);
  EXPECT_NE(zero.error.find("zero byte"), std::string::npos) << zero.error;

  const std::string longWords(100000, 'w');
  for (const std::string& text :
       {"[Host]\n" + longWords + "\n", "[Host]\n" + longWords + " = 1\n",
        "[Functions]\n" + longWords + " = /bin/x\n", "[Upload]\nDupeCheck = " + longWords}) {
    const HostConfigResult r = ReadHostConfig(text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2u);
    // The message must stay short however long the input is, and the dots after the last w show
    // that the quotation was cut.
    EXPECT_LT(r.error.size(), 1000u) << r.error.substr(0, 100);
    EXPECT_NE(r.error.find("www..."), std::string::npos) << r.error.substr(0, 100);
  }
}

// A caller whose values differ from those the tests give in the configuration or on the command
// line, so that each result shows which layer it came from. The kind and the connection fields
// keep their defaults; the Door32 test fills them in.
DropFile Caller() {
  DropFile drop;
  drop.node = 5;
  drop.level = 40;
  drop.ansi = false;
  drop.minutesLeft = 30;
  drop.callerName = "Shadow";
  return drop;
}

TEST(OptionLayers, CommandLineOverDropFileOverConfiguration) {
  const HostConfig config = Config("[Host]\nNode = 9\nIdleTimeout = 60\nLog = a.log\n");
  const ParsedCommandLine parsed = Parse({"--log", "b.log", "--level", "7"});
  HostOptions options = parsed.options;
  // The configuration goes on first, so the checks in between can show its node 9 before the drop
  // file replaces it with 5.
  ApplyHostConfig(config, options);
  EXPECT_EQ(options.node, 9);
  EXPECT_EQ(options.idleSeconds, 60);
  EXPECT_EQ(options.logPath, "b.log");  // the command line's
  ApplyDropFile(Caller(), options);
  EXPECT_EQ(options.node, 5);  // the caller's real node over the configured default
  // Level 7 was given on the command line, so the drop file's 40 does not replace it.
  EXPECT_EQ(options.level, 7);
  EXPECT_FALSE(options.ansi);
  EXPECT_EQ(options.timeLeftMinutes, 30);
  EXPECT_EQ(options.callerName, "Shadow");
  EXPECT_EQ(options.charset, Charset::Cp437);  // a drop file's default, over the locale's
  // This drop file names no socket, so the handle keeps the value that means none.
  EXPECT_EQ(options.socketHandle, -1);
  EXPECT_FALSE(options.telnet);

  const ParsedCommandLine explicitly = Parse({"--node", "2", "--time-left", "3", "--no-ansi"});
  HostOptions over = explicitly.options;
  DropFile ansiCaller = Caller();
  // The caller has ANSI here, so only --no-ansi can be the reason that it ends up off.
  ansiCaller.ansi = true;
  ApplyDropFile(ansiCaller, over);
  EXPECT_EQ(over.node, 2);
  EXPECT_EQ(over.timeLeftMinutes, 3);
  EXPECT_FALSE(over.ansi);
}

TEST(OptionLayers, CharsetOfTheConfigurationOrCommandLineWinsOverTheDropFile) {
  for (const char* text : {"[Host]\nCharset = utf8\n", "[Host]\n"}) {
    SCOPED_TRACE(text);
    const HostConfig config = Config(text);
    // The expected charset is worked out from the text itself: with the key it is the configured
    // one, without it the drop file's default.
    const bool configured = std::string_view(text).find("utf8") != std::string_view::npos;
    const ParsedCommandLine parsed = Parse({});
    HostOptions options = parsed.options;
    ApplyHostConfig(config, options);
    ApplyDropFile(Caller(), options);
    EXPECT_EQ(options.charset, configured ? Charset::Utf8 : Charset::Cp437);
  }
  // Asking for auto is a choice too: the drop file's default charset must not put an end to the
  // probing.
  const ParsedCommandLine automatic = Parse({"--charset", "auto"});
  HostOptions options = automatic.options;
  ApplyDropFile(Caller(), options);
  EXPECT_TRUE(options.probeCharset);
}

TEST(OptionLayers, ADoor32SocketIsTheConnectionInPlainBytesUnlessTelnetIsAsked) {
  DropFile drop = Caller();
  drop.kind = DropFileKind::Door32Sys;
  // Kind, connection type and handle together make the drop file name a socket, and handle 7 must
  // come back as socketHandle in every case below.
  drop.commType = 2;
  drop.handle = 7;
  const struct {
    std::vector<const char*> words;
    const char* config;
    bool telnet;
  } cases[] = {
      {{}, "[Host]\n", false},  // the BBS did the telnet itself
      {{"--telnet"}, "[Host]\n", true},
      {{}, "[Host]\nTelnet = yes\n", true},
      {{}, "[Host]\nTelnet = no\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    const ParsedCommandLine parsed = Parse(c.words);
    HostOptions options = parsed.options;
    ApplyHostConfig(Config(c.config), options);
    ApplyDropFile(drop, options);
    EXPECT_EQ(options.socketHandle, 7);
    EXPECT_EQ(options.telnet, c.telnet);
  }
}

// A list on the command line takes the place of the configured one and is not added to it: 68
// alone remains, not 31, 32 and 68.
TEST(OptionLayers, HandOffFromTheConfigurationUnlessTheCommandLineGivesIt) {
  const HostConfig config = Config("[Host]\nHandoff = 31, 32\n");
  const struct {
    std::vector<const char*> words;
    std::set<std::int16_t> functions;
  } cases[] = {
      {{}, {31, 32}},
      {{"--handoff", "68"}, {68}},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = Parse(c.words);
    HostOptions options = parsed.options;
    ApplyHostConfig(config, options);
    EXPECT_EQ(options.handOffFunctions, c.functions);
  }
  // Blanks part the numbers as commas do, so the message quotes only the word 'list' and not the
  // whole value.
  const HostConfigResult wrong = ReadHostConfig("[Host]\nHandoff = 31 list\n");
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.line, 2u);
  EXPECT_EQ(wrong.error, "Handoff: 'list' is no menu function number");
}

TEST(OptionLayers, TheDemoKeepsItsOwnBoardAndModule) {
  const HostConfig config =
      Config("[Host]\nSystemDir = /bbs\nModule = /bbs/QUIBE\nNode = 3\n[Functions]\n32 = /bin/x\n");
  const ParsedCommandLine parsed = Parse({"--demo"});
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
  HostOptions options = parsed.options;
  ApplyHostConfig(config, options);
  // With --demo the configured directory and module are passed over, while the node and the mapped
  // programs of the same configuration still apply.
  EXPECT_EQ(options.systemDirectory, ".");
  EXPECT_EQ(options.modulePath, "");
  EXPECT_EQ(options.node, 3);
  EXPECT_EQ(options.programs.at(32), Words{"/bin/x"});
}

}  // namespace

}  // namespace quibe::terminal
