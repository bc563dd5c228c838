/*
 * Drives the option scanner with whole command lines and checks both layers: NextOption, which
 * hands out one letter at a time, and ReadRunOptions, which turns the letters into a RunOptions.
 * One table of cases feeds both, each with its own scanner and host, because a scanner remembers
 * its place in the words and a host gathers the messages. The remaining tests cover what the table
 * cannot express: silenced messages, where an argument points, and a word too long for the
 * scanner's position.
 */
#include "driver/option_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/host/scripted_host.h"

namespace quibe {
namespace {

using testing::ScriptedHost;

// Passed as word 0. Scanning starts at word 1, but this path opens each error message, so the
// expected texts are built from it.
constexpr const char* ModulePath = "C:\\BBS\\PEX\\QUIBE.PEX";

struct OptionCase {
  const char* name;
  std::vector<const char*> words;  // after the module's path
  // A '?' here stands for a refused letter, either unknown or lacking its argument.
  std::string letters;             // what NextOption returns before -1
  int indexAtEnd;                  // the word where the scanner stops
  RunOptions expected;
  // Without a value, options.settingsPath must remain null.
  std::optional<std::string> settingsPath;
  std::string messages;  // bytes written to the caller's terminal
};

// The default filter of -1 is what a run without -n holds, so the "-n -1" row ends with the same
// options as no filter at all.
RunOptions With(bool skipGroups, bool groupsOnly, bool chooseOnly, bool showActivity,
                std::int16_t groupFilter = -1) {
  RunOptions options;
  options.SkipGroups = skipGroups;
  options.GroupsOnly = groupsOnly;
  options.ChooseOnly = chooseOnly;
  options.ShowActivity = showActivity;
  options.groupFilter = groupFilter;
  return options;
}

// These constants must stay above OptionCases: objects at namespace scope in one file are
// initialised from top to bottom, and the table copies them.
const RunOptions None = With(false, false, false, false);
const RunOptions Skip = With(true, false, false, false);
const std::string Unknown = std::string(ModulePath) + ": unknown option -- ";
const std::string NeedsArgument = std::string(ModulePath) + ": option requires an argument -- ";

// indexAtEnd tells the ways of stopping apart. "--" is consumed, so the index moves to 2, while a
// lone "-" or a plain word such as "list" is left unread at 1. An option that takes the next word
// steps over it: in "-uf X.INI -a", f ends word 1 and takes word 2, "-a" is word 3, and the
// scanner stops at 4. An unknown letter discards the rest of its word, which is why "-xa" never
// yields the a.
const OptionCase OptionCases[] = {
    {"no options", {}, "", 1, None, std::nullopt, ""},
    {"-A", {"-A"}, "A", 2, Skip, std::nullopt, ""},
    {"/a", {"/a"}, "a", 2, Skip, std::nullopt, ""},
    {"-a", {"-a"}, "a", 2, Skip, std::nullopt, ""},
    {"-au groups two letters", {"-au"}, "au", 2, With(true, false, false, true), std::nullopt, ""},
    {"-g chooses groups only", {"-g"}, "g", 2, With(false, true, true, false), std::nullopt, ""},
    {"-C", {"-C"}, "C", 2, With(false, false, true, false), std::nullopt, ""},
    {"-fBROWSE.CFG", {"-fBROWSE.CFG"}, "f", 2, None, "BROWSE.CFG", ""},
    {"-f BROWSE.CFG", {"-f", "BROWSE.CFG"}, "f", 3, None, "BROWSE.CFG", ""},
    {"-uf takes the next word",
     {"-uf", "X.INI", "-a"},
     "ufa",
     4,
     With(true, false, false, true),
     "X.INI",
     ""},
    {"-xa drops the a", {"-xa"}, "?", 2, None, std::nullopt, Unknown + "'x'\n"},
    {"-x then -a", {"-x", "-a"}, "?a", 3, Skip, std::nullopt, Unknown + "'x'\n"},
    {"-- -a", {"--", "-a"}, "", 2, None, std::nullopt, ""},
    {"list -a", {"list", "-a"}, "", 1, None, std::nullopt, ""},
    {"lone - ends the options", {"-", "-a"}, "", 1, None, std::nullopt, ""},
    {"-f -a", {"-f", "-a"}, "f", 3, None, "-a", ""},
    {"-n -1", {"-n", "-1"}, "n", 3, With(false, false, false, false, -1), std::nullopt, ""},
    {"-n abc", {"-n", "abc"}, "n", 3, With(false, false, false, false, 0), std::nullopt, ""},
    {"-N12x", {"-N12x"}, "N", 2, With(false, false, false, false, 12), std::nullopt, ""},
    {"-:", {"-:"}, "?", 2, None, std::nullopt, Unknown + "':'\n"},
    {"-f as the last word", {"-a", "-f"}, "a?", 3, Skip, std::nullopt, NeedsArgument + "'f'\n"},
    {"last f and n win, flags stay set",
     {"-fONE", "-n3", "-a", "/FTWO", "-N", "7", "-A"},
     "fnaFNA",
     8,
     With(true, false, false, false, 7),
     "TWO",
     ""},
};

TEST(OptionScannerTest, ReadsTheMenuCommandsOptions) {
  for (const OptionCase& c : OptionCases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv{ModulePath};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    int argc = static_cast<int>(argv.size());

    ScriptedHost scanned;
    OptionScanner scanner;
    std::string letters;
    // The limit of 20 keeps a scanner that fails to end from hanging the test; the longest row
    // yields six letters.
    for (int calls = 0; calls < 20; ++calls) {
      std::int16_t option = NextOption(scanner, scanned, argc, argv.data(), ModuleOptionText);
      if (option == -1) break;
      letters += static_cast<char>(option);
    }
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(scanner.index, c.indexAtEnd);
    EXPECT_EQ(scanned.output, c.messages);

    // A fresh host and scanner are needed here: the first scanner is already at its end, and
    // messages added to the first host's output would appear twice.
    ScriptedHost host;
    OptionScanner fresh;
    RunOptions options;
    ReadRunOptions(fresh, host, argc, argv.data(), options);
    EXPECT_EQ(options.SkipGroups, c.expected.SkipGroups);
    EXPECT_EQ(options.GroupsOnly, c.expected.GroupsOnly);
    EXPECT_EQ(options.ChooseOnly, c.expected.ChooseOnly);
    EXPECT_EQ(options.ShowActivity, c.expected.ShowActivity);
    EXPECT_EQ(options.groupFilter, c.expected.groupFilter);
    if (c.settingsPath) {
      // ASSERT leaves the whole test on failure, so the rows after this one are not run; the
      // EXPECT checks let the loop go on.
      ASSERT_NE(options.settingsPath, nullptr);
      EXPECT_STREQ(options.settingsPath, c.settingsPath->c_str());
    } else {
      EXPECT_EQ(options.settingsPath, nullptr);
    }
    EXPECT_EQ(host.output, c.messages);
  }
}

TEST(OptionScannerTest, SilentWhenErrorsAreOff) {
  const char* argv[] = {ModulePath, "-x", "-f"};
  ScriptedHost host;
  OptionScanner scanner;
  // Only the text is suppressed. The unknown x and the f without an argument are still reported as
  // '?', so a caller can react to them itself.
  scanner.errors = 0;
  EXPECT_EQ(NextOption(scanner, host, 3, argv, ModuleOptionText), '?');
  EXPECT_EQ(NextOption(scanner, host, 3, argv, ModuleOptionText), '?');
  EXPECT_EQ(NextOption(scanner, host, 3, argv, ModuleOptionText), -1);
  EXPECT_EQ(host.output, "");
}

TEST(OptionScannerTest, ArgumentPointsIntoTheWordAndIsDroppedByAPlainLetter) {
  const char* argv[] = {ModulePath, "-fA.INI", "-a"};
  ScriptedHost host;
  OptionScanner scanner;
  EXPECT_EQ(NextOption(scanner, host, 3, argv, ModuleOptionText), 'f');
  // Compares addresses, not text: the argument starts after the "-f" inside the caller's own word.
  // Nothing is copied, so the words must live as long as the argument is used.
  EXPECT_EQ(scanner.argument, argv[1] + 2);
  EXPECT_EQ(NextOption(scanner, host, 3, argv, ModuleOptionText), 'a');
  EXPECT_EQ(scanner.argument, nullptr);
  EXPECT_EQ(scanner.letter, 'a');
}

TEST(OptionScannerTest, AVeryLongWordOfLettersEnds) {
  // More letters than the 8-bit position can count: the scanner still comes to an end.
  std::string word = "-" + std::string(300, 'a');
  const char* argv[] = {ModulePath, word.c_str()};
  ScriptedHost host;
  OptionScanner scanner;
  int letters = 0;
  // The cap turns an endless scan into a failed count. Of the 300 letters 255 are reported, the
  // largest number 8 bits can hold, and the rest are dropped without a message.
  while (NextOption(scanner, host, 2, argv, ModuleOptionText) != -1 && letters < 1000) {
    ++letters;
  }
  EXPECT_EQ(letters, 255);
  EXPECT_EQ(host.output, "");
}

}  // namespace
}  // namespace quibe
