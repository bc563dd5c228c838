/*
 * Feeds word lists to ParseCommandLine and checks the action, options and error text that come
 * back. Parse supplies the program name and, unless a test passes one, a locale with nothing set,
 * so results do not hang on the environment of the machine. The host reads its own options from
 * the left until a word that belongs to the module; from there on words are handed over unread,
 * which many of these tests probe from both sides. Table tests run one row at a time under a
 * SCOPED_TRACE or a streamed message where a failure needs its row named. CappedMinutesLeft,
 * CharsetFromLocale and UsageText are also called directly.
 */
#include "terminal/setup/host_options.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace quibe::terminal {

namespace {

using Action = ParsedCommandLine::Action;

// The words come by value, so putting "quibe" in front changes only this copy. No null pointer
// follows the last word, as it would in main's argv, so the parser has to go by the count. The
// vector holds bare pointers: text that is not a literal must outlive the call.
ParsedCommandLine Parse(std::vector<const char*> words, LocaleVariables locale = {}) {
  words.insert(words.begin(), "quibe");
  return ParseCommandLine(static_cast<int>(words.size()), words.data(), locale);
}

TEST(HostOptions, DefaultsWithoutWords) {
  const ParsedCommandLine parsed = Parse({});
  ASSERT_EQ(parsed.action, Action::Run);
  const HostOptions& o = parsed.options;
  EXPECT_EQ(o.systemDirectory, ".");
  EXPECT_EQ(o.modulePath, "");
  EXPECT_EQ(o.node, 1);
  EXPECT_EQ(o.level, 0);
  EXPECT_EQ(o.accessFlags, 0u);
  EXPECT_TRUE(o.ansi);
  // Parse passed no locale here, so this is the fallback charset, not one the locale chose.
  EXPECT_EQ(o.charset, Charset::Cp437);
  EXPECT_EQ(o.idleSeconds, 300);
  EXPECT_FALSE(o.demo);
  EXPECT_TRUE(o.moduleWords.empty());
}

TEST(HostOptions, ReadsEveryOptionAndHandsTheRestToTheModule) {
  const ParsedCommandLine parsed = Parse({"--system-dir",
                                          "/bbs/",
                                          "--module=/bbs/pex/QUIBE.PEX",
                                          "--node",
                                          "3",
                                          "--level=20",
                                          "--flags",
                                          "AZ16",
                                          "--no-ansi",
                                          "--charset",
                                          "utf8",
                                          "--idle-timeout",
                                          "0",
                                          "--log",
                                          "q.log",
                                          "--result",
                                          "q.res",
                                          "-u",
                                          "--demo",
                                          "-n",
                                          "2"});
  ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
  const HostOptions& o = parsed.options;
  // The slash at the end of "/bbs/" is dropped, so paths can be built by adding "/" and a name.
  EXPECT_EQ(o.systemDirectory, "/bbs");
  EXPECT_EQ(o.modulePath, "/bbs/pex/QUIBE.PEX");
  EXPECT_EQ(o.node, 3);
  EXPECT_EQ(o.level, 20);
  // Letters fill the low bits and digits go on after them: A is bit 0, Z is bit 25, 1 is bit 26
  // and 6 is bit 31. "AZ16" therefore sets four separate flags, with 16 read as two digits and not
  // as a number.
  EXPECT_EQ(o.accessFlags, 0x1u | 0x2000000u | 0x4000000u | 0x80000000u);
  EXPECT_FALSE(o.ansi);
  EXPECT_EQ(o.charset, Charset::Utf8);
  EXPECT_EQ(o.idleSeconds, 0);
  EXPECT_EQ(o.logPath, "q.log");
  EXPECT_EQ(o.resultPath, "q.res");
  EXPECT_FALSE(o.demo);  // it came after the first module word
  // "-u" is no option of the host, so it ends the host's part. The "--demo" behind it stays a
  // plain word for the module, and "-n" keeps its "2".
  EXPECT_EQ(o.moduleWords, (std::vector<std::string>{"-u", "--demo", "-n", "2"}));
}

TEST(HostOptions, DoubleDashAndPlainWordsStartTheModulesWords) {
  // The "--" itself is dropped, and what follows reaches the module even where it looks like a
  // host option. A plain word such as "list" below ends the host's part too, but is kept as the
  // module's first word.
  EXPECT_EQ(Parse({"--demo", "--", "--node", "2"}).options.moduleWords,
            (std::vector<std::string>{"--node", "2"}));
  EXPECT_EQ(Parse({"list", "--node", "2"}).options.moduleWords,
            (std::vector<std::string>{"list", "--node", "2"}));
  // A lone "-" counts as a plain word, not as an option without a name.
  EXPECT_EQ(Parse({"-", "-a"}).options.moduleWords, (std::vector<std::string>{"-", "-a"}));
}

// An option given twice counts as given last: nothing adds up, so "--flags A --flags B" is B
// alone, and the short and long names of an option are the same option.
TEST(HostOptions, AnOptionGivenTwiceCountsAsGivenLast) {
  using Check = bool (*)(const HostOptions&);
  // Rows check more than the value where an option touches two fields: after "--node auto --node
  // 4" autoNode must be off again, or the number would stand beside a stale flag. "--handoff 31,32
  // --handoff 35" must leave {35}, so the second list replaces the set and does not join it. Mixed
  // spellings, as -D with --dropfile, must write the same field.
  const struct {
    std::vector<const char*> words;
    Check holds;
  } cases[] = {
      {{"--system-dir", "/a", "--system-dir=/b"},
       [](const HostOptions& o) { return o.systemDirectory == "/b"; }},
      {{"--node", "2", "--node", "5"}, [](const HostOptions& o) { return o.node == 5; }},
      {{"--node", "auto", "--node", "4"},
       [](const HostOptions& o) { return o.node == 4 && !o.autoNode; }},
      {{"--level", "90", "--level=10"}, [](const HostOptions& o) { return o.level == 10; }},
      {{"--flags", "A", "--flags", "B"},
       [](const HostOptions& o) { return o.accessFlags == 0x2u; }},
      {{"--charset", "utf8", "--charset", "cp437"},
       [](const HostOptions& o) { return o.charset == Charset::Cp437 && !o.probeCharset; }},
      {{"--idle-timeout", "0", "--idle-timeout", "60"},
       [](const HostOptions& o) { return o.idleSeconds == 60; }},
      {{"--log", "a.log", "--log", "b.log"},
       [](const HostOptions& o) { return o.logPath == "b.log"; }},
      {{"--result", "a.res", "--result=b.res"},
       [](const HostOptions& o) { return o.resultPath == "b.res"; }},
      {{"--handoff", "31,32", "--handoff", "35"},
       [](const HostOptions& o) { return o.handOffFunctions == std::set<std::int16_t>{35}; }},
      {{"-D", "/bbs/node1", "--dropfile", "/bbs/node2"},
       [](const HostOptions& o) { return o.dropFilePath == "/bbs/node2"; }},
      {{"--dropfile=/bbs/node2", "-D/bbs/node3"},
       [](const HostOptions& o) { return o.dropFilePath == "/bbs/node3"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const ParsedCommandLine parsed = Parse(c.words);
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_TRUE(c.holds(parsed.options));
  }
}

TEST(HostOptions, UsageErrorsSayWhatIsWrong) {
  // One character over the limit of 64. It is a named string because the table keeps only its
  // c_str(), which has to stay valid until the loop is done.
  const std::string longPath(65, 'd');
  // Rows cover words that are unknown, values that are missing, malformed or out of range, a
  // switch given a value, and options that exclude each other. For a number the whole word must
  // parse: "2x" is refused, not read as 2. The level 65536 is one more than 16 unsigned bits hold.
  const struct {
    std::vector<const char*> words;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--node"}, "--node needs a value"},
      {{"--node", "0"}, "--node: '0'"},
      {{"--node", "2x"}, "--node: '2x'"},
      {{"--level", "65536"}, "--level"},
      {{"--flags", "A?"}, "'?' is no access flag"},
      {{"--charset", "latin1"}, "none of cp437, utf8 and auto"},
      {{"--idle-timeout", "-1"}, "--idle-timeout"},
      {{"--demo=yes"}, "takes no value"},
      {{"--demo", "--system-dir", "/bbs"}, "--demo"},
      {{"--system-dir", longPath.c_str()}, "longer than 64"},
      {{"--log", ""}, "--log needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ParsedCommandLine parsed = Parse(c.words);
    EXPECT_EQ(parsed.action, Action::Error);
    // A part of the message is enough here, so the wording around it can change without breaking a
    // row.
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
}

TEST(HostOptions, OpenDoorsSwitchesAndTheModulesOwnOptions) {
  // -D takes the next word as its value, so "/bbs/node1" is not mistaken for the module's first
  // word; "-u" after it is.
  const ParsedCommandLine d = Parse({"-D", "/bbs/node1", "-u"});
  ASSERT_EQ(d.action, Action::Run) << d.error;
  EXPECT_EQ(d.options.dropFilePath, "/bbs/node1");
  EXPECT_EQ(d.options.moduleWords, (std::vector<std::string>{"-u"}));
  // The value may also be joined to the letter, and the lower case -d is the same option.
  EXPECT_EQ(Parse({"-d/bbs/DOOR.SYS"}).options.dropFilePath, "/bbs/DOOR.SYS");
  EXPECT_TRUE(Parse({"-L"}).options.local);
  EXPECT_TRUE(Parse({"--local"}).options.local);
  // Every letter of the module's, in either case, begins its words; so does a "/" word.
  for (const char* word : {"-a", "-A", "-g", "-c", "-C", "-u", "-n", "-N", "-f", "-F", "/a"}) {
    SCOPED_TRACE(word);
    // The "3" shows that the host takes no value for these letters: both words must arrive
    // unchanged and in order.
    const ParsedCommandLine parsed = Parse({word, "3"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.moduleWords, (std::vector<std::string>{word, "3"}));
  }
  // A dash and a letter that neither side knows is an error here, not the start of the module's
  // words, so a mistyped switch is reported at once. The same "-P" passes unread once "-u" has
  // begun the module's words, as the last check shows.
  const struct {
    std::vector<const char*> words;
    const char* message;
  } errors[] = {
      {{"-P", "1"}, "unknown option -P"},
      {{"-X"}, "unknown option -X"},
      {{"-3"}, "unknown option -3"},
      {{"-D"}, "-D needs a value"},
      {{"-Lx"}, "-L takes no value"},
      {{"-L", "--dropfile", "a"}, "-L is a run"},
      {{"--max-minutes", "x"}, "--max-minutes: 'x' is no number of minutes"},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(c.message);
    const ParsedCommandLine parsed = Parse(c.words);
    EXPECT_EQ(parsed.action, Action::Error);
    EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
  }
  // After the module's first word, its words are its own.
  EXPECT_EQ(Parse({"-u", "-P"}).options.moduleWords, (std::vector<std::string>{"-u", "-P"}));
}

TEST(HostOptions, MaxMinutesCapsTheTimeLeft) {
  // In both fields -1 stands for no limit, so a plain minimum would be wrong: {-1, 5} must give 5,
  // not -1. With both set the smaller wins, {30, 5} giving 5 and {3, 5} giving 3. Zero is a real
  // amount, time used up, and stays 0 under a cap of 5.
  const struct {
    int timeLeft;
    int cap;
    int left;
  } cases[] = {{-1, -1, -1}, {30, -1, 30}, {-1, 5, 5}, {30, 5, 5}, {3, 5, 3}, {0, 5, 0}};
  for (const auto& c : cases) {
    HostOptions options;
    options.timeLeftMinutes = c.timeLeft;
    options.maxMinutes = c.cap;
    EXPECT_EQ(CappedMinutesLeft(options), c.left) << c.timeLeft << " " << c.cap;
  }
}

TEST(HostOptions, HelpAndVersion) {
  EXPECT_EQ(Parse({"--help"}).action, Action::Help);
  // An option before it does not keep --version from deciding the action.
  EXPECT_EQ(Parse({"--node", "2", "--version"}).action, Action::Version);
  EXPECT_NE(UsageText().find("--idle-timeout SECONDS"), std::string::npos);
  EXPECT_NE(UsageText().find("-N is the module's start group"), std::string::npos);
}

TEST(HostOptions, TheUsageSaysWhatEachModuleOptionDoes) {
  const std::string usage = UsageText();
  const std::size_t start = usage.find("\nModule options:\n");
  ASSERT_NE(start, std::string::npos);
  // Only the text between the two headings is searched, so a host option's line cannot stand in
  // for a missing module one. This relies on the module options being printed first.
  const std::string section = usage.substr(start, usage.find("\nHost options:") - start);
  // Each of the module's options the first paragraph names has a line of its own: the
  // option at two blanks, then what it does.
  for (const char* option : {"-a", "-g", "-c", "-n GROUP", "-u", "-f SETTINGS"}) {
    SCOPED_TRACE(option);
    // The blank after the option matters: it keeps a longer word that merely starts with the
    // option from matching. The match begins at the line break, hence the at + 1 below.
    const std::size_t at = section.find(std::string("\n  ") + option + " ");
    ASSERT_NE(at, std::string::npos) << section;
    const std::size_t end = section.find('\n', at + 1);
    const std::string line = section.substr(at + 1, end - at - 1);
    // The search starts just past the option, at index 4 for "-a" (two blanks and two characters),
    // and finds where the explanation begins. Index 21 is the earliest allowed, which keeps the
    // explanations clear of the option column.
    EXPECT_GT(line.find_first_not_of(' ', 2 + std::string(option).size()), 20u) << line;
    EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(HostOptions, CharacterSetFollowsTheFirstLocaleVariableThatIsSet) {
  // The members are tried in order and the first one with text decides alone. In the third row "C"
  // settles on Cp437 although the next variable names UTF-8. The spellings "UTF-8" and "utf8" both
  // count.
  const struct {
    LocaleVariables locale;
    Charset charset;
  } cases[] = {
      {{nullptr, nullptr, "en_US.UTF-8"}, Charset::Utf8},
      {{nullptr, nullptr, "de_DE.utf8"}, Charset::Utf8},
      {{nullptr, "C", "en_US.UTF-8"}, Charset::Cp437},
      {{"C.UTF-8", "C", "C"}, Charset::Utf8},
      {{"", "", "en_GB.UTF-8"}, Charset::Utf8},  // an empty variable counts as unset
      {{nullptr, nullptr, nullptr}, Charset::Cp437},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharsetFromLocale(c.locale), c.charset);
    // The same answer must come through the parser when no --charset is given.
    EXPECT_EQ(Parse({}, c.locale).options.charset, c.charset);
  }
  // An explicit --charset beats the locale, here one that asks for UTF-8.
  EXPECT_EQ(Parse({"--charset", "cp437"}, {"C.UTF-8"}).options.charset, Charset::Cp437);
}

TEST(HostOptions, HandOffListsMenuFunctionNumbers) {
  using Functions = std::set<std::int16_t>;
  EXPECT_EQ(Parse({}).options.handOffFunctions, Functions{});
  // Commas separate the numbers, blanks and tabs around them are ignored, and empty items are
  // skipped: " 68, 31 ,,32\t" gives 31, 32 and 68. The bounds of a 16-bit signed number are both
  // accepted.
  const struct {
    std::vector<const char*> words;
    Functions functions;
  } good[] = {
      {{"--handoff", "31"}, {31}},
      {{"--handoff=31,32,35"}, {31, 32, 35}},
      {{"--handoff", " 68, 31 ,,32\t"}, {31, 32, 68}},
      {{"--handoff", "-32768,32767"}, {-32768, 32767}},
      {{"--handoff", "31", "--handoff", "45"}, {45}},  // the last one given counts
  };
  for (const auto& c : good) {
    const ParsedCommandLine parsed = Parse(c.words);
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.handOffFunctions, c.functions);
  }
  // A list of nothing but separators fails like an empty one. Since only commas split, "31;32" is
  // reported as one bad item, and 32768 is refused instead of wrapping to -32768. One bad item
  // refuses the whole list, as "31,x" shows.
  const struct {
    std::vector<const char*> words;
    const char* error;
  } bad[] = {
      {{"--handoff", ""}, "--handoff needs menu function numbers (as 31,32,35)"},
      {{"--handoff", " , "}, "--handoff needs menu function numbers (as 31,32,35)"},
      {{"--handoff", "31,x"}, "--handoff: 'x' is no menu function number"},
      {{"--handoff", "32768"}, "--handoff: '32768' is no menu function number"},
      {{"--handoff", "31;32"}, "--handoff: '31;32' is no menu function number"},
      {{"--handoff"}, "--handoff needs a value"},
  };
  for (const auto& c : bad) {
    const ParsedCommandLine parsed = Parse(c.words);
    EXPECT_EQ(parsed.action, Action::Error);
    // Here the whole message is compared, unlike in the tables above.
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace

}  // namespace quibe::terminal
