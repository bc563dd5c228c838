// The one table of host options, and the command line, [Host] keys, layers and --help that
// follow from it.
#include "terminal/setup/host_option_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "terminal/setup/host_config.h"
#include "terminal/setup/option_layers.h"

namespace quibe::terminal {

namespace {

// Every field of the options that a value can set, as one text to compare.
std::string Describe(const HostOptions& o) {
  // Comparing one text lets a failed check print all the fields side by side. The bars keep
  // neighbouring values from running together. A new option's field must be added here, or the
  // tests cannot see it change; EachValuedOptionReadsOnTheCommandLineAndInHost then fails, as the
  // sample gives the same text as no option at all. The mapped programs, the caller's name and the
  // socket handle are not part of it.
  std::string text = o.systemDirectory + "|" + o.modulePath + "|" + std::to_string(o.node) +
                     std::to_string(o.autoNode) + "|" + std::to_string(o.nodeCount) + "|" +
                     std::to_string(o.level) + "|" + std::to_string(o.accessFlags) + "|" +
                     std::to_string(o.ansi) + std::to_string(static_cast<int>(o.charset)) +
                     std::to_string(o.probeCharset) + "|" + std::to_string(o.idleSeconds) + "|" +
                     std::to_string(o.timeLeftMinutes) + "|" + std::to_string(o.maxMinutes) +
                     std::to_string(o.local) + std::to_string(o.plainOutput) + "|" + o.logPath +
                     std::to_string(o.logLocalTime) + "|" + o.resultPath + "|" +
                     std::to_string(o.demo) + std::to_string(o.telnet) + "|" + o.configPath + "|" +
                     o.dropFilePath + "|" + std::to_string(o.uploadArea) + "|" +
                     std::to_string(o.largestUpload) + "|" + std::to_string(o.leastFreeSpace) +
                     "|" + std::to_string(o.escapeControls) + std::to_string(o.downloadTimeCheck) +
                     "|" + std::to_string(o.newDays) + "|" + std::to_string(o.settleLine) + "|";
  // The set is sorted, so the order in which the numbers were written does not affect the text.
  for (const std::int16_t function : o.handOffFunctions) text += std::to_string(function) + ",";
  return text;
}

// Two good values of each option that takes one: a row added without a line here fails.
struct Sample {
  HostOption option;
  // The value for the command line. It must differ from the option's default, or the test could
  // not tell that it was read.
  const char* first;
  // The rival value, put in the configuration to be overruled. It must differ from the first, or a
  // wrong winner would go unnoticed.
  const char* second;
};
constexpr Sample Samples[] = {
    {HostOption::SystemDir, "/bbs", "/srv/board"},
    {HostOption::Module, "/bbs/QUIBE", "/opt/q/QUIBE"},
    {HostOption::Node, "3", "auto"},
    {HostOption::Nodes, "8", "100"},
    {HostOption::Level, "10", "20"},
    {HostOption::Flags, "AB", "Z6"},
    {HostOption::Charset, "utf8", "cp437"},
    {HostOption::IdleTimeout, "60", "0"},
    {HostOption::TimeLeft, "5", "50"},
    {HostOption::MaxMinutes, "30", "90"},
    {HostOption::DropFile, "a.sys", "b.sys"},
    {HostOption::Config, "a.ini", "b.ini"},
    {HostOption::Log, "a.log", "b.log"},
    {HostOption::LogTime, "local", "utc"},
    {HostOption::UploadArea, "3", "0"},
    {HostOption::LargestUpload, "2M", "500000"},
    {HostOption::LeastFreeSpace, "1G", "64k"},
    {HostOption::DownloadTimeCheck, "no", "yes"},
    {HostOption::NewDays, "7", "0"},
    {HostOption::Result, "a.res", "b.res"},
    {HostOption::HandOff, "31,32", "68"},
};

// Gives nullptr for an option without a sample, which the test of names and keys turns into a
// failure for any row that takes a value.
const Sample* SampleOf(HostOption option) {
  for (const Sample& sample : Samples) {
    if (sample.option == option) return &sample;
  }
  return nullptr;
}

// The pointers in argv lead into words, which lives until the return. The loop must go by
// reference: with a copy of each word they would point at strings already gone.
ParsedCommandLine Parse(std::vector<std::string> words) {
  std::vector<const char*> argv{"quibe"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), {});
}

TEST(HostOptionTable, NamesAndKeysAreUniqueAndFoundAgain) {
  std::set<std::string> names;
  std::set<std::string> keys;
  for (const HostOptionRow& row : HostOptionRows()) {
    SCOPED_TRACE(std::string(row.name));
    // The second member of what insert returns is false when the name was there already.
    EXPECT_TRUE(names.insert(std::string(row.name)).second);
    // The addresses are compared, so a lookup has to hand out the row of the table itself and not
    // an equal copy.
    EXPECT_EQ(RowNamed(row.name), &row);
    EXPECT_EQ(&RowOf(row.option), &row);
    EXPECT_FALSE(row.help.empty());
    // A switch needs no value and so no sample; SwitchesReadYesOrNo covers how one is read.
    if (!row.IsSwitch()) {
      EXPECT_NE(SampleOf(row.option), nullptr) << "a sample value here";
    }
    if (row.configKey.empty()) continue;
    std::string lower(row.configKey);
    // The cast to unsigned char is needed because std::tolower is undefined for a negative char
    // other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The keys are compared in lower case because the lookup ignores case: two that differ only in
    // case could not be told apart.
    EXPECT_TRUE(keys.insert(lower).second);
    EXPECT_EQ(RowOfConfigKey(lower), &row);  // keys are read without regard to case
  }
  EXPECT_EQ(RowNamed("bogus"), nullptr);
  EXPECT_EQ(RowOfConfigKey("system-dir"), nullptr);  // a key is not the option's name
}

TEST(HostOptionTable, EveryRowIsInTheUsageText) {
  const std::string usage = UsageText();
  for (const HostOptionRow& row : HostOptionRows()) {
    SCOPED_TRACE(std::string(row.name));
    // Builds the left column as the help prints it: two blanks, the short form if there is one,
    // the long name, then the name of the value for options that take one.
    std::string left = "  ";
    if (row.shortName != 0) left += std::string{'-', row.shortName} + ", ";
    left += "--" + std::string(row.name);
    if (!row.IsSwitch()) left += " " + std::string(row.valueName);
    const std::size_t at = usage.find(left);
    // The position is used as an index below, so a missing entry has to end the test here.
    ASSERT_NE(at, std::string::npos);
    // The entry must end where the match ends. Otherwise a name that is only the beginning of a
    // longer one would count as found.
    EXPECT_TRUE(usage[at + left.size()] == ' ' || usage[at + left.size()] == '\n');
    // Only the first 20 characters are looked for, from the entry onward, as a longer help text
    // may be broken over several lines; substr takes less if the text is shorter.
    const std::string_view firstWords = row.help.substr(0, 20);
    EXPECT_NE(usage.find(firstWords, at), std::string::npos);
    if (!row.configKey.empty()) {
      // The key has to stand as a word of its own, so Nodes does not count as a mention of Node.
      const std::regex key("[ \n]" + std::string(row.configKey) + "[ .\n]");
      EXPECT_TRUE(std::regex_search(usage, key));
    }
  }
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    // Lines of at most 79 characters fit a terminal of 80 columns without wrapping.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

TEST(HostOptionTable, EachValuedOptionReadsOnTheCommandLineAndInHost) {
  for (const Sample& sample : Samples) {
    const HostOptionRow& row = RowOf(sample.option);
    SCOPED_TRACE(std::string(row.name));
    // The value may follow as a word of its own or after an equals sign, and both forms must give
    // the same options.
    const ParsedCommandLine apart = Parse({"--" + std::string(row.name), sample.first});
    const ParsedCommandLine joined = Parse({"--" + std::string(row.name) + "=" + sample.first});
    ASSERT_EQ(apart.action, ParsedCommandLine::Action::Run) << apart.error;
    EXPECT_EQ(Describe(apart.options), Describe(joined.options));
    // Against a run without words, this shows that the value reached a field and that Describe
    // covers it.
    EXPECT_NE(Describe(apart.options), Describe(Parse({}).options));
    EXPECT_EQ(apart.options.SetBy(sample.option), OptionLayer::CommandLine);
    if (row.configKey.empty()) continue;
    const HostConfigResult read =
        ReadHostConfig("[Host]\n" + std::string(row.configKey) + " = " + sample.first + "\n");
    ASSERT_TRUE(read.ok) << read.error;
    // Starts from options that no command line has set, so that nothing outranks the configuration
    // and its value comes through.
    HostOptions configured = Parse({}).options;
    ApplyHostConfig(read.config, configured);
    // The key and the option must lead to the same result from the same value, down to every field
    // that Describe lists.
    EXPECT_EQ(Describe(configured), Describe(apart.options));
    EXPECT_EQ(configured.SetBy(sample.option), OptionLayer::Config);
  }
}

TEST(HostOptionTable, TheCommandLineWinsHoweverTheLayersAreLaid) {
  for (const Sample& sample : Samples) {
    const HostOptionRow& row = RowOf(sample.option);
    if (row.configKey.empty()) continue;
    SCOPED_TRACE(std::string(row.name));
    const ParsedCommandLine parsed = Parse({"--" + std::string(row.name), sample.first});
    const HostConfigResult read =
        ReadHostConfig("[Host]\n" + std::string(row.configKey) + " = " + sample.second + "\n");
    ASSERT_TRUE(read.ok) << read.error;
    HostOptions options = parsed.options;
    ApplyHostConfig(read.config, options);
    // The second value must leave no trace, not even in a field that the option sets beside its
    // main one, so the whole text is compared.
    EXPECT_EQ(Describe(options), Describe(parsed.options));
  }
}

// The rank of a layer decides, not the order of the calls. Node 5 of the drop file beats the
// configured 9, level 7 of the command line beats the drop file's 40, and the configured charset
// beats the one that the drop file merely assumes.
TEST(HostOptionTable, TheDropFileAndTheConfigurationInEitherOrder) {
  const HostConfigResult read =
      ReadHostConfig("[Host]\nNode = 9\nCharset = utf8\nIdleTimeout = 9\n");
  ASSERT_TRUE(read.ok) << read.error;
  DropFile drop;
  drop.node = 5;
  drop.level = 40;
  drop.minutesLeft = 30;
  HostOptions configFirst = Parse({"--level", "7"}).options;
  ApplyHostConfig(read.config, configFirst);
  ApplyDropFile(drop, configFirst);
  HostOptions dropFirst = Parse({"--level", "7"}).options;
  ApplyDropFile(drop, dropFirst);
  ApplyHostConfig(read.config, dropFirst);
  EXPECT_EQ(Describe(configFirst), Describe(dropFirst));
  EXPECT_EQ(dropFirst.node, 5);
  EXPECT_EQ(dropFirst.level, 7);
  EXPECT_EQ(dropFirst.charset, Charset::Utf8);
  EXPECT_EQ(dropFirst.idleSeconds, 9);
  EXPECT_EQ(dropFirst.timeLeftMinutes, 30);
}

TEST(HostOptionTable, SwitchesReadYesOrNo) {
  // An empty value stands for the bare switch and means yes. The option is worded as a denial, so
  // yes turns ansi off and no turns it on.
  const struct {
    const char* value;
    bool ok;
    bool ansi;
  } cases[] = {
      {"", true, false},  {"yes", true, false}, {"True", true, false}, {"1", true, false},
      {"no", true, true}, {"OFF", true, true},  {"0", true, true},     {"maybe", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    HostOptions options;
    std::string problem;
    // Calls the row's own setter, without the layers. A refused word leaves the field alone, so
    // ansi keeps its default of true after 'maybe'.
    EXPECT_EQ(RowOf(HostOption::NoAnsi).set(c.value, options, problem), c.ok);
    EXPECT_EQ(options.ansi, c.ansi);
    if (!c.ok) {
      // The text begins with a colon because the setter does not know its label; the caller puts
      // that in front, as in "Node: 'x' is no node number".
      EXPECT_EQ(problem, ": 'maybe' is neither yes nor no");
    }
  }
}

TEST(HostOptionTable, AWrongValueIsReportedUnderTheLabelOfItsLayer) {
  std::string error;
  HostOptions options;
  EXPECT_FALSE(ApplyHostOption(HostOption::Node, "x", OptionLayer::Config, "Node", options, error));
  EXPECT_EQ(error, "Node: 'x' is no node number (1 to 32767) nor auto");
  // A refused value does not claim the option, which still counts as unset.
  EXPECT_EQ(options.SetBy(HostOption::Node), OptionLayer::Default);
  // A weaker layer than the one that set the option leaves it, unchecked.
  ASSERT_TRUE(
      ApplyHostOption(HostOption::Node, "4", OptionLayer::CommandLine, "--node", options, error));
  // The same 'x' that failed above now gives true: the command line holds the option, so the
  // weaker layer is passed over before its value is read.
  EXPECT_TRUE(ApplyHostOption(HostOption::Node, "x", OptionLayer::Config, "Node", options, error));
  EXPECT_EQ(options.node, 4);
}

TEST(HostOptionTable, SizesReadInBytesOrWithAUnit) {
  // Units are powers of 1024 in either case: 64K is 64 * 1024 = 65536, and 2m is 2 * 1048576 =
  // 2097152. The largest size is 1024G, or 2 to the power of 40, so 1025G is refused, as are
  // signs, fractions, a unit without a number and the unit T.
  const struct {
    const char* text;
    bool ok;
    std::uint64_t bytes;
  } cases[] = {
      {"0", true, 0},        {"1500", true, 1500},   {"64K", true, 65536},
      {"2m", true, 2097152}, {"1G", true, 1u << 30}, {"1024G", true, 1ull << 40},
      {"1025G", false, 0},   {"", false, 0},         {"M", false, 0},
      {"-1", false, 0},      {"1.5M", false, 0},     {"12T", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HostOptions options;
    std::string error;
    EXPECT_EQ(ApplyHostOption(HostOption::LargestUpload, c.text, OptionLayer::Config,
                              "LargestUpload", options, error),
              c.ok);
    if (c.ok) {
      EXPECT_EQ(options.largestUpload, c.bytes);
    } else {
      EXPECT_NE(error.find("is no size"), std::string::npos) << error;
    }
  }
}

}  // namespace

}  // namespace quibe::terminal
