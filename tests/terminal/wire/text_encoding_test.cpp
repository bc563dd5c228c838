#include "terminal/wire/text_encoding.h"

#include <gtest/gtest.h>

namespace quibe::terminal {
namespace {

TEST(TextEncoding, UtfEightBecomesCodePage437AndCodePage437StaysAsItIs) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xc3\xa9 \xc3\xbc \xe2\x96\x91", "caf\x82 \x81 \xb0"},            // in the code page
      {"\xe2\x80\x94 \xe2\x80\x93 \xe2\x88\x92", "- - -"},                   // dashes, minus
      {"\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x98s\xe2\x80\x99", "\"q\" 's'"},  // curved quotes
      {"wait\xe2\x80\xa6", "wait..."},
      {"\xe2\x82\xac 5 \xf0\x9f\x98\x80", "? 5 ?"},      // what has no stand-in
      {"Caf\x82 \xb0\xb1\xb2", "Caf\x82 \xb0\xb1\xb2"},  // code page 437 bytes, no UTF-8
      {"a stray \xff, then \xc3\xa9", "a stray \xff, then \xc3\xa9"},  // not UTF-8 throughout
  };
  for (const auto& c : cases) EXPECT_EQ(AsCp437(c.text), c.shown) << c.text;
}

TEST(TextEncoding, WhatCountsAsUtfEight) {
  EXPECT_FALSE(LooksUtf8("ASCII alone"));
  EXPECT_TRUE(LooksUtf8("caf\xc3\xa9"));
  EXPECT_TRUE(LooksUtf8("caf\xc3\xa9 cut \xe2\x80"));  // a sequence cut by the end of a read
  EXPECT_FALSE(LooksUtf8("\xc0\xaf"));                 // an overlong form
  EXPECT_FALSE(LooksUtf8("\xed\xa0\x80"));             // a surrogate
  EXPECT_FALSE(LooksUtf8("Caf\x82"));
}

}  // namespace
}  // namespace quibe::terminal
