/*
 * Checks the reader that turns Hjson text into a tree of values. One group of tests reads a text
 * and walks the tree through Member and items; the other feeds broken texts and compares the
 * message, which starts with a line number. Scalars are compared as text, numbers and flags
 * included.
 */
#include "board/hjson_reader.h"

#include <gtest/gtest.h>

namespace quibe::board {

namespace {

// A failed read is recorded with its message but does not stop the test, which then goes on with
// root as the reader left it.
HjsonValue Read(std::string_view text) {
  HjsonValue root;
  std::string error;
  EXPECT_TRUE(ReadHjson(text, root, error)) << error;
  return root;
}

TEST(HjsonReader, TheFormsAConfigurationIsWrittenIn) {
  const HjsonValue root = Read(
      "// a remark\n"
      "{\n"
      "  plain: a text with spaces, and commas  \n"
      "  \"quoted key\": \"tab\\there \\\"q\\\" \\u00e9\"\n"
      "  single: 'it\\'s'\n"
      "  number: 42, flag: true\n"
      "  # another remark\n"
      "  list: [ \"a\", 'b'\n"
      "    c d\n"
      "    7 ]\n"
      "  /* a block\n"
      "     remark */ nested: { inner: { deep: 3 } }\n"
      "  long: '''\n"
      "  two\n"
      "  lines'''\n"
      "  twice: first\n"
      "  twice: second\n"
      "}\n");
  ASSERT_TRUE(root.IsObject());
  // A quoteless text runs to the end of its line, commas included, and loses the blanks at its
  // end. The number 42 further down ends at its comma, so flag can follow on the same line.
  EXPECT_EQ(root.Member("plain")->text, "a text with spaces, and commas");
  EXPECT_EQ(root.Member("quoted key")->text, "tab\there \"q\" \xc3\xa9");
  EXPECT_EQ(root.Member("number")->text, "42");
  EXPECT_EQ(root.Member("flag")->text, "true");
  const HjsonValue* list = root.Member("list");
  // Items may be parted by a comma or just by a line end, so "c d" is one item and not two.
  ASSERT_EQ(list->items.size(), 4u);
  EXPECT_EQ(list->items[0].text, "a");
  EXPECT_EQ(list->items[1].text, "b");
  EXPECT_EQ(list->items[2].text, "c d");
  EXPECT_EQ(list->items[3].text, "7");
  EXPECT_EQ(root.Member("single")->text, "it's");
  // A number ends at a closing brace; a quoteless text would run to the line's end.
  EXPECT_EQ(root.Member("nested")->Member("inner")->Member("deep")->text, "3");
  // The line break after the opening quotes and the indentation both stay in the text.
  EXPECT_EQ(root.Member("long")->text, "\n  two\n  lines");
  EXPECT_EQ(root.Member("twice")->text, "second");
  EXPECT_EQ(root.Member("missing"), nullptr);
}

TEST(HjsonReader, AnObjectWithoutItsBraces) {
  const HjsonValue root = Read("a: 1\nb: {\n  c: d\n}\n");
  EXPECT_EQ(root.Member("a")->text, "1");
  EXPECT_EQ(root.Member("b")->Member("c")->text, "d");
}

TEST(HjsonReader, TextItCannotReadIsNamedByLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\n a: 1\n", "3: an object has no closing '}'"},
      {"a: [1, 2\n", "2: an array has no closing ']'"},
      {"a: \"open\n", "1: a quoted text has no closing quote"},
      {"\n\nkey value\n", "3: the key 'key' has no ':'"},
      {"a: '''never\n", "1: a ''' text has no end"},
      {"}\n", "1: a '}' without its '{'"},
      {"{ a: 1 }\n}\n", "2: text after the end of the outer object"},
      {"{ a: { b: text } }\n", "2: an object has no closing '}'"},  // the text took the braces
      {"a: \"\\u12\"\n", "1: a \\u escape needs four hexadecimal digits"},
      {"a:\n", "2: a value is missing at the end"},
  };
  for (const auto& c : cases) {
    HjsonValue root;
    std::string error;
    EXPECT_FALSE(ReadHjson(c.text, root, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // None of the 200 brackets is closed, but the depth limit has to be reported first.
  std::string deep(200, '[');
  HjsonValue root;
  std::string error;
  EXPECT_FALSE(ReadHjson("a: " + deep, root, error));
  EXPECT_EQ(error, "1: objects and arrays nest too deep");
}

}  // namespace

}  // namespace quibe::board
