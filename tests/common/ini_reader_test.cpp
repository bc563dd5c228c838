/*
 * Runs ReadIni over short texts held in memory and compares what it hands on, line by line, with
 * the expected text. Most cases go through Read, whose visitor accepts each line, so a reading
 * there stops only on an error the reader finds itself. The last test calls ReadIni directly with
 * a visitor that refuses a line, to pin down which line number and reason the caller then sees.
 */
#include "common/ini_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quibe::common {
namespace {

using namespace std::string_literals;

// The lines handed on, one a line of the result: "N [name]", "N key=value", "N key=value
// (no section)"; then "N: reason" when the reading stopped.
std::string Read(std::string_view text, const IniSyntax& syntax = {}) {
  std::string out;
  IniError error;
  const bool ok = ReadIni(
      text, syntax,
      [&](const IniLine& line, IniError&) {
        out += std::to_string(line.number) + " ";
        if (line.kind == IniLine::Kind::Section) {
          out += "[" + std::string(line.name) + "]";
        } else {
          out += std::string(line.name) + "=" + std::string(line.value);
          if (!line.inSection) out += " (no section)";
        }
        out += "\n";
        return true;
      },
      error);
  if (!ok) out += error.At() + "\n";
  return out;
}

TEST(IniReader, SplitsLinesOneWay) {
  const struct {
    const char* what;
    // A std::string, not a char pointer, so that the cases with the s suffix keep their zero byte;
    // a pointer would end the text there.
    std::string text;
    std::string read;
  } cases[] = {
      {"sections and keys", "[Host]\nNode = 4\n[Upload]\nCheck=/bin/x\n",
       "1 [Host]\n2 Node=4\n3 [Upload]\n4 Check=/bin/x\n"},
      {"blanks around lines, names, keys and values", "  [ Host ]\t\n\t Node \t=\t 4  \n",
       "1 [Host]\n2 Node=4\n"},
      {"remarks of ';' and '#', blank lines", "; a\n# b\n\n   \n\t; c\n[s]\n", "6 [s]\n"},
      {"a remark sign inside a value is the value's", "[s]\nk = a ; b # c\n",
       "1 [s]\n2 k=a ; b # c\n"},
      {"a value holds '='", "[s]\nk = a=b = c\n", "1 [s]\n2 k=a=b = c\n"},
      {"an empty value, an empty key", "[s]\nk =\n= v\n", "1 [s]\n2 k=\n3 =v\n"},
      {"CRLF lines", "[s]\r\nk = v\r\n\r\n; r\r\nl = w\r\n", "1 [s]\n2 k=v\n5 l=w\n"},
      {"a CR inside a line stays", "[s]\nk = a\rb\n", "1 [s]\n2 k=a\rb\n"},
      {"a byte-order mark before the first section", "\xEF\xBB\xBF[s]\nk = v\n", "1 [s]\n2 k=v\n"},
      {"a byte-order mark elsewhere is text", "[s]\nk = \xEF\xBB\xBFv\n",
       "1 [s]\n2 k=\xEF\xBB\xBFv\n"},
      {"a repeated key and section are each handed on", "[s]\nk = 1\nK = 2\n[s]\nk = 3\n",
       "1 [s]\n2 k=1\n3 K=2\n4 [s]\n5 k=3\n"},
      {"a key before any section", "k = v\n[s]\n", "1 k=v (no section)\n2 [s]\n"},
      {"no newline at the end", "[s]\nk = v", "1 [s]\n2 k=v\n"},
      {"an empty section name", "[]\n[  ]\n", "1 []\n2 []\n"},
      {"a section with no closing ']'", "[s]\n[t\nk = v\n",
       "1 [s]\n2: the section name has no closing ']'\n"},
      {"a lone '['", "[\n", "1: the section name has no closing ']'\n"},
      {"text after the ']'", "[s] x\n", "1: the section name has no closing ']'\n"},
      {"a line with no '='", "[s]\njust words\n",
       "1 [s]\n2: 'just words' is neither a section nor a key = value line\n"},
      {"a zero byte in a value", "[s]\nk = a\0b\n"s,
       "1 [s]\n2: the line holds a zero byte: this is no text file\n"},
      {"a zero byte in a remark", "[s]\n; a\0\n"s,
       "1 [s]\n2: the line holds a zero byte: this is no text file\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text), c.read) << c.what;
}

TEST(IniReader, ASyntaxNamesItsRemarksAndMayPassOverLinesWithoutEquals) {
  // With ';' as the one remark sign, "#k = v" is a key named "#k". The passed-over "words" still
  // counts as a line, which is why [s] is number 4.
  const IniSyntax loose{.remarks = ";", .passOverLinesWithoutEquals = true};
  EXPECT_EQ(Read("#k = v\n; r\nwords\n[s]\nk=v\n", loose), "1 #k=v (no section)\n4 [s]\n5 k=v\n");
  // Passing over does not reach a broken section line, nor a zero byte.
  EXPECT_EQ(Read("[s\n", loose), "1: the section name has no closing ']'\n");
  EXPECT_EQ(Read("wo\0rds\n"s, loose), "1: the line holds a zero byte: this is no text file\n");
}

TEST(IniReader, ALongLineIsReadWholeAndQuotedCut) {
  const std::string value(200000, 'v');
  EXPECT_EQ(Read("[s]\nk = " + value + "\n"), "1 [s]\n2 k=" + value + "\n");
  const std::string words(200000, 'w');
  EXPECT_EQ(Read("[s]\n" + words + "\n"), "1 [s]\n2: '" + std::string(60, 'w') +
                                              "...' is neither a section nor a key = value line\n");
  // The boundary of the cut: 60 characters are quoted whole, and the 61st is what brings the dots.
  EXPECT_EQ(QuotedForMessage(std::string(60, 'x')), "'" + std::string(60, 'x') + "'");
  EXPECT_EQ(QuotedForMessage(std::string(61, 'x')), "'" + std::string(60, 'x') + "...'");
}

TEST(IniReader, AVisitorStopsTheReadingAtItsLineOrAnother) {
  IniError error;
  std::size_t seen = 0;
  // Sets a reason and, except for the value "far", no line; the number in the message then comes
  // from the reader.
  const auto stopAtB = [&](const IniLine& line, IniError& e) {
    ++seen;
    if (line.name != "b") return true;
    e.reason = "no b here";
    if (line.value == "far") e.line = 1;
    return false;
  };
  EXPECT_FALSE(ReadIni("[s]\na = 1\nb = 2\nc = 3\n", {}, stopAtB, error));
  // The section line reaches the visitor too: [s], a and b make three.
  EXPECT_EQ(seen, 3u);  // c is never read
  EXPECT_EQ(error.At(), "3: no b here");
  EXPECT_EQ(error.In("x.ini"), "x.ini:3: no b here");
  EXPECT_FALSE(ReadIni("[s]\nb = far\n", {}, stopAtB, error));
  EXPECT_EQ(error.In("x.ini"), "x.ini:1: no b here");
  // A broken line after the visitor's stop is never reached; one before it stops first.
  EXPECT_FALSE(ReadIni("[s]\nb = 2\n[t\n", {}, stopAtB, error));
  EXPECT_EQ(error.At(), "2: no b here");
  EXPECT_FALSE(ReadIni("[s\nb = 2\n", {}, stopAtB, error));
  EXPECT_EQ(error.At(), "1: the section name has no closing ']'");
}

}  // namespace
}  // namespace quibe::common
