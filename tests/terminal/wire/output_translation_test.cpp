#include "terminal/wire/output_translation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "terminal/wire/color_codes.h"

namespace quibe::terminal {

namespace {

std::string Translate(std::string_view bytes, Charset charset = Charset::Utf8) {
  std::string out;
  std::uint8_t colorInForce = 0;
  TranslateOutput(bytes, charset, colorInForce, out);
  return out;
}

TEST(OutputTranslation, TurnsTheModulesBytesIntoTerminalBytes) {
  EXPECT_EQ(Translate("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(Translate("\x04[\x03   7\x04]"), "\x1b[1;34m[\x1b[1;33m   7\x1b[1;34m]");
  EXPECT_EQ(Translate("\x01\x07\x08\x11\x17"),
            "\x1b[1;31m\x1b[1;37m\x1b[1;30m\x1b[0;31;40m\x1b[0;37;40m");
  EXPECT_EQ(Translate("\x1b[0;34mx"), "\x1b[0;34;40mx");
  // Control bytes that are no colour code would move the cursor or ring the bell.
  EXPECT_EQ(Translate(std::string("a\tb\rc\x0c\x7f\x0b\x00z", 10)), "abcz");
}

TEST(OutputTranslation, AColourAlreadyInForceIsNotSentAgain) {
  EXPECT_EQ(Translate("\x04\xfa\x04\xfa\x05T"), "\x1b[1;34m··\x1b[1;35mT");
  // The module's own sequences may change the colour: the code after one is always sent.
  EXPECT_EQ(Translate("\x04"
                      "a\x1b[0;36mb\x04"
                      "c"),
            "\x1b[1;34ma\x1b[0;36;40mb\x1b[1;34mc");
  // The colour carries from one piece of output to the next.
  std::string out;
  std::uint8_t colorInForce = 0;
  TranslateOutput("\x02x", Charset::Cp437, colorInForce, out);
  TranslateOutput("\x02y\x03z", Charset::Cp437, colorInForce, out);
  EXPECT_EQ(out, "\x1b[1;32mxy\x1b[1;33mz");
}

TEST(OutputTranslation, ClearingTheScreenAlsoHomesTheCursor) {
  EXPECT_EQ(Translate("\x1b[0;40;37m\x1b[2Jx"), "\x1b[0;40;37m\x1b[2J\x1b[Hx");
  EXPECT_EQ(Translate("\x1b[2K\x1b[J"), "\x1b[2K\x1b[J");  // other erasures stay as they are
  std::string host;
  AppendCp437("\x1b[2J", Charset::Cp437, host);
  EXPECT_EQ(host, "\x1b[2J\x1b[H");
}

TEST(OutputTranslation, TheOneBackgroundIsBlackOnEveryTerminal) {
  const struct {
    const char* module;
    const char* sent;
  } cases[] = {
      {"\x1b[1;40;37m", "\x1b[1;40;37m"},        // after the bar: black as it is
      {"\x1b[0;1;37m", "\x1b[0;1;37;40m"},       // a reset leaves black
      {"\x1b[0m", "\x1b[0;40m"},                 // alone
      {"\x1b[m", "\x1b[0;40m"},                  // no parameter is a reset
      {"\x1b[1;;5m", "\x1b[1;;5;40m"},           // nor an empty one
      {"\x1b[49m", "\x1b[40m"},                  // the terminal's own is black
      {"\x1b[0;44;1m", "\x1b[0;44;1m"},          // a background after the reset stays
      {"\x1b[44;0;1m", "\x1b[44;0;1;40m"},       // one before it does not
      {"\x1b[1;44;33m", "\x1b[1;44;33m"},        // the bar's own blue stays
      {"\x1b[0;140;49;4m", "\x1b[0;140;40;4m"},  // whole parameters only
      {"\x1b[00;33m", "\x1b[00;33;40m"},
      {"\x1b[m\x1b[40", "\x1b[0;40m\x1b[40"},  // cut short: as it came
      {"\x1b[40H", "\x1b[40H"},                // not a colour
      {"\x11", "\x1b[0;31;40m"},               // a colour code that resets
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.module), c.sent) << c.module;
  // The host's own text too: a sysop's text file drawn for black.
  std::string host;
  AppendCp437("\x1b[0;36mQ\x1b[1;37mu\x1b[49m", Charset::Cp437, host);
  EXPECT_EQ(host, "\x1b[0;36;40mQ\x1b[1;37mu\x1b[40m");
}

TEST(OutputTranslation, CodePageBytesInEitherCharacterSet) {
  EXPECT_EQ(Translate("\xfa\xc4\xf9\x82"), "·─∙é");
  EXPECT_EQ(Translate("\xfa\xc4\xf9\x82", Charset::Cp437), "\xfa\xc4\xf9\x82");
  std::string host;
  AppendCp437("\xc4\x01", Charset::Utf8, host);
  EXPECT_EQ(host, "─\x01");  // host text keeps its control bytes
}

TEST(ColorCodes, LeaveTabLineFeedCarriageReturnAndEscapeFree) {
  std::set<int> codes;
  for (const ColorCode* c = ColorCodeTable(); c->code != 0; ++c) {
    EXPECT_TRUE(codes.insert(c->code).second) << int{c->code};
    EXPECT_EQ(ColorCodeSequence(c->code), c->sequence);
  }
  for (int reserved : {9, 10, 13, 27}) EXPECT_EQ(codes.count(reserved), 0u) << reserved;
  for (int code = 1; code <= 7; ++code) EXPECT_EQ(codes.count(code), 1u) << code;
  EXPECT_EQ(ColorCodeSequence(9), nullptr);
}

}  // namespace

}  // namespace quibe::terminal
