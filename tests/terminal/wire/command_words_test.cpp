// A program's command line from the host configuration: split as a shell splits words, and
// placeholders replaced inside their word.
#include "terminal/wire/command_words.h"

#include <gtest/gtest.h>

namespace quibe::terminal {

namespace {

using Words = std::vector<std::string>;

// Quoted and bare pieces that touch make one word, so one' 'word"s" becomes "one words", and only
// blanks outside quotes end a word. A pair of quotes with nothing inside still counts, which is
// why a '' "" b gives four words.
TEST(CommandWords, SplitsAsAShellWould) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"/bin/send --node 3", {"/bin/send", "--node", "3"}},
      {"  a\t\tb  ", {"a", "b"}},
      {"'a b' \"c d\"", {"a b", "c d"}},
      {"one' 'word\"s\"", {"one words"}},
      {"a\\ b c", {"a b", "c"}},
      {"'it''s' \\'", {"its", "'"}},
      {"'$HOME \\ \"x\"'", {"$HOME \\ \"x\""}},      // single quotes keep everything
      {"\"\\$x \\\" \\\\ \\n\"", {"$x \" \\ \\n"}},  // in double quotes \ escapes only $ ` " \ .
      {"a '' \"\" b", {"a", "", "", "b"}},
      {"x;y|z>w $(v) `u` *", {"x;y|z>w", "$(v)", "`u`", "*"}},  // no shell: all plain text
      {"prog --data={data}", {"prog", "--data={data}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Words words;
    std::string error;
    ASSERT_TRUE(SplitCommandWords(c.text, words, error)) << error;
    EXPECT_EQ(words, c.words);
  }
}

// In the third case the backslash escapes the last quote, so the double quote is still open when
// the text ends. Text without any word fails too, instead of succeeding with an empty list.
TEST(CommandWords, RefusesWhatCannotBeSplit) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"prog 'open", "single quote"},
      {"prog \"open", "double quote"},
      {"prog \"open\\\"", "double quote"},
      {"prog \\", "backslash"},
      {"", "no program"},
      {" \t ", "no program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Words words;
    std::string error;
    EXPECT_FALSE(SplitCommandWords(c.text, words, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(CommandWords, DataFullOfShellCharactersStaysOneArgument) {
  // The value itself holds {node} and {data}; both must come out as they are, since inserted text
  // is not expanded.
  const std::string hostile = R"(; rm -rf / $(x) "a b" 'c' \ {node} {data})";
  const CommandValues values{hostile, "7", "/bbs/node7/DOOR32.SYS", "32"};
  Words words;
  std::string error;
  ASSERT_TRUE(
      SplitCommandWords("send --node {node} --file={dropfile} {data} f{function}", words, error));
  // The split comes first and works on the configured text alone. Expanding before it would let
  // the value's blanks and quotes cut it into several arguments.
  const Words expanded = ExpandCommand(words, values);
  EXPECT_EQ(expanded,
            (Words{"send", "--node", "7", "--file=/bbs/node7/DOOR32.SYS", hostile, "f32"}));
}

TEST(CommandWords, PlaceholdersAreReplacedOnceAndOthersKept) {
  const CommandValues values{"{node}", "3", "", "45"};
  EXPECT_EQ(ExpandPlaceholders("{data}{data}", values), "{node}{node}");  // not looked at again
  // In {{node}} the first brace opens no known name and stays, the inner {node} becomes 3, and the
  // last brace stays, which gives {3}.
  EXPECT_EQ(ExpandPlaceholders("{DATA} {nod} {{node}} {", values), "{DATA} {nod} {3} {");
  EXPECT_EQ(ExpandPlaceholders("--drop={dropfile}", values), "--drop=");
  EXPECT_EQ(ExpandPlaceholders("", values), "");
}

}  // namespace

}  // namespace quibe::terminal
