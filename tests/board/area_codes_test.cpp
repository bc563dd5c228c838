/*
 * Checks the text form that links area numbers to codes: which strings pass as a code, that
 * written codes parse back to an equal set, and which lines the parser drops while it keeps the
 * rest.
 */
#include "board/area_codes.h"

#include <gtest/gtest.h>

namespace quibe::board {

namespace {

TEST(AreaCodes, WhatAScriptCanSplitIsACode) {
  const struct {
    std::string code;
    bool ok;
  } cases[] = {
      {"main_uploads", true},        {"A", true},
      {std::string(64, 'x'), true},  {"", false},
      {"two words", false},          {"a=b", false},
      {"tab\there", false},          {"caf\xe9", false},
      {std::string(65, 'x'), false}, {"cr\rinside", false},
      {"lf\ninside", false},         {"del\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAreaCode(c.code), c.ok) << c.code;
}

TEST(AreaCodes, WrittenCodesReadBack) {
  const AreaCodes codes = {{1, "main_uploads"}, {17, "games/dos"}, {32767, "7"}};
  const std::string text = FormatAreaCodes(codes);
  EXPECT_EQ(text.substr(0, 1), ";");
  EXPECT_NE(text.find("\n1=main_uploads\n17=games/dos\n32767=7\n"), std::string::npos) << text;
  EXPECT_EQ(ParseAreaCodes(text), codes);
}

// Area 3 appears twice and the first line holds, with the blanks and the CR around its value
// trimmed. 0, 32768 and -1 lie outside 1 to 32767. The last line counts without a newline.
TEST(AreaCodes, LinesThatAreNoAreaCodeArePassedOver) {
  const AreaCodes codes = ParseAreaCodes(
      "; remark\r\n"
      "  3 = spaced \r\n"
      "0=zero\n"
      "32768=toolarge\n"
      "-1=negative\n"
      "x=letters\n"
      "4=two words\n"
      "5=\n"
      "7=cr\rinside\n"
      "no equals sign\n"
      "3=again\n"
      "6=last");
  EXPECT_EQ(codes, (AreaCodes{{3, "spaced"}, {6, "last"}}));
}

}  // namespace

}  // namespace quibe::board
