#include "terminal/wire/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quibe::terminal {

namespace {

using Kind = DecodedKey::Kind;

using Key = TerminalKey;

DecodedKey Char(unsigned char c) { return DecodedKey::Character(c); }
DecodedKey Named(TerminalKey key) { return DecodedKey::Named(key); }
const DecodedKey EscapeKey = DecodedKey::Escape();

std::vector<DecodedKey> Decode(KeyDecoder& decoder, std::string_view bytes) {
  for (char c : bytes) decoder.Add(static_cast<std::uint8_t>(c));
  std::vector<DecodedKey> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

std::vector<DecodedKey> Decode(std::string_view bytes, Charset charset = Charset::Utf8) {
  KeyDecoder decoder(charset);
  return Decode(decoder, bytes);
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<DecodedKey> keys;
};

TEST(KeyDecoder, TranslatesTheKeysOfCommonTerminals) {
  const Case cases[] = {
      {"the module's own sequences pass",
       "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[K\x1b[R\x1b[S",
       {Named(Key::Up), Named(Key::Down), Named(Key::Right), Named(Key::Left), Named(Key::Home),
        Named(Key::End), Named(Key::Insert), Named(Key::Delete)}},
      {"application-mode cursor keys",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {Named(Key::Up), Named(Key::Down), Named(Key::Right), Named(Key::Left)}},
      {"Home", "\x1b[1~\x1b[7~\x1bOH", {Named(Key::Home), Named(Key::Home), Named(Key::Home)}},
      {"End",
       "\x1b[F\x1b[4~\x1b[8~\x1bOF",
       {Named(Key::End), Named(Key::End), Named(Key::End), Named(Key::End)}},
      {"Insert and Delete", "\x1b[2~\x1b[3~", {Named(Key::Insert), Named(Key::Delete)}},
      {"Page Up and Page Down", "\x1b[5~\x1b[6~", {Named(Key::PageUp), Named(Key::PageDown)}},
      {"Escape then a cursor key", "\x1b\x1b[A", {EscapeKey, Named(Key::Up)}},
      {"Escape then Enter", "\x1b\r", {EscapeKey, Char('\r')}},
      {"CR LF, CR NUL and a lone LF are one Enter each",
       std::string("\r\n\r\0\n\r\r", 7),
       {Char('\r'), Char('\r'), Char('\r'), Char('\r'), Char('\r')}},
      {"plain characters", "aZ ", {Char('a'), Char('Z'), Char(' ')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, DropsEveryOtherEscapeSequenceWhole) {
  const char* sequences[] = {
      "\x1bOP",    "\x1bOS",  "\x1b[15~",  "\x1b[24~",    "\x1b[1;5A",     "\x1b[1;2H",
      "\x1b[I",    "\x1b[O",  "\x1b[200~", "\x1b[201~",   "\x1b[<0;12;5M", "\x1b[<0;12;5m",
      "\x1b[M !!", "\x1b[[A", "\x1b[Z",    "\x1b[12;40R", "\x1bO2P",
  };
  for (const char* sequence : sequences) {
    SCOPED_TRACE(sequence + 1);
    // The key after it arrives alone: nothing of the sequence leaks.
    EXPECT_EQ(Decode(std::string(sequence) + "q"), std::vector<DecodedKey>{Char('q')});
  }
}

// Escape followed by anything but the start of a key's sequence is the Escape key, then
// that key: Alt with a key, as terminals that send Alt as an Escape give it, is these two.
TEST(KeyDecoder, EscapeThenAnotherKeyIsTwoKeys) {
  const Case cases[] = {
      {"a letter", "\x1bs", {EscapeKey, Char('s')}},
      {"Backspace", "\x1b\x7f", {EscapeKey, Char(0x7F)}},
      {"a character set mark's bytes", "\x1b(B", {EscapeKey, Char('('), Char('B')}},
      {"a character beyond ASCII", "\x1b\xc3\xa9q", {EscapeKey, Char(0x82), Char('q')}},
      {"one the code page lacks", "\x1b\xe2\x82\xacq", {EscapeKey, Char('q')}},
      {"a broken character", "\x1b\xc3q", {EscapeKey, Char('q')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
  EXPECT_EQ(Decode("\x1b\x82q", Charset::Cp437),
            (std::vector<DecodedKey>{EscapeKey, Char(0x82), Char('q')}));
}

// A reader that waits for the rest of a key itself takes the Escape at once; what follows
// is the rest of that Escape's key, however the bytes are split.
TEST(KeyDecoder, APassedEscapeIsFollowedByTheRestOfItsKey) {
  auto Rest = [](TerminalKey key) { return DecodedKey::Named(key, true); };
  const Case cases[] = {
      {"the module's own form", "[B", {Rest(Key::Down)}},
      {"application mode", "OA", {Rest(Key::Up)}},
      {"Page Down", "[6~", {Rest(Key::PageDown)}},
      {"Home", "[1~", {Rest(Key::Home)}},
      {"a function key: dropped, the Escape stays alone", "OPq", {Char('q')}},
      {"a letter", "x", {Char('x')}},
      {"another Escape and a cursor key", "\x1b[A", {Named(Key::Up)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder(Charset::Utf8);
    EXPECT_TRUE(Decode(decoder, "\x1b").empty());
    ASSERT_TRUE(decoder.EscapeAlone());
    decoder.PassEscape();
    EXPECT_FALSE(decoder.Incomplete());
    EXPECT_EQ(Decode(decoder, ""), std::vector<DecodedKey>{EscapeKey});
    // One byte at a time, as a slow line brings them.
    std::vector<DecodedKey> keys;
    for (char byte : c.bytes) {
      for (const DecodedKey& key : Decode(decoder, std::string(1, byte))) keys.push_back(key);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_FALSE(decoder.RestUnderWay());
  }
}

TEST(KeyDecoder, APassedEscapeCutShortOrOverLeavesKeysAfresh) {
  KeyDecoder decoder(Charset::Utf8);
  Decode(decoder, "\x1b");
  decoder.PassEscape();
  EXPECT_EQ(Decode(decoder, "["), std::vector<DecodedKey>{EscapeKey});
  EXPECT_TRUE(decoder.RestUnderWay());
  decoder.Expire();  // Escape, then "[" typed on its own
  EXPECT_EQ(Decode(decoder, ""), std::vector<DecodedKey>{Char('[')});

  Decode(decoder, "\x1b");
  decoder.PassEscape();
  EXPECT_EQ(Decode(decoder, "[6"), std::vector<DecodedKey>{EscapeKey});
  decoder.Expire();  // anything longer is dropped
  EXPECT_EQ(Decode(decoder, "~"), std::vector<DecodedKey>{Char('~')});

  // Once the reader's wait is over, "[" and a letter are two characters.
  Decode(decoder, "\x1b");
  decoder.PassEscape();
  decoder.EndPassedEscape();
  EXPECT_EQ(Decode(decoder, "[B"), (std::vector<DecodedKey>{EscapeKey, Char('['), Char('B')}));
}

TEST(KeyDecoder, IncompleteInputWaitsAndExpires) {
  KeyDecoder decoder(Charset::Utf8);
  EXPECT_TRUE(Decode(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Incomplete());
  decoder.Expire();  // a lone Escape
  EXPECT_EQ(Decode(decoder, ""), std::vector<DecodedKey>{EscapeKey});

  // A sequence cut short is dropped, never delivered as an Escape that would end the run;
  // what comes later arrives as plain characters.
  EXPECT_TRUE(Decode(decoder, "\x1b[6").empty());
  decoder.Expire();
  EXPECT_FALSE(decoder.Incomplete());
  EXPECT_EQ(Decode(decoder, "~"), std::vector<DecodedKey>{Char('~')});

  // A sequence split between two reads is still one key.
  EXPECT_TRUE(Decode(decoder, "\x1b[").empty());
  EXPECT_EQ(Decode(decoder, "6~"), std::vector<DecodedKey>{Named(Key::PageDown)});
  EXPECT_FALSE(decoder.Incomplete());
}

TEST(KeyDecoder, Utf8CharactersBecomeTheirCodePageBytes) {
  EXPECT_EQ(Decode("\xc3\xa9"), std::vector<DecodedKey>{Char(0x82)});      // é
  EXPECT_EQ(Decode("\xe2\x94\x80"), std::vector<DecodedKey>{Char(0xC4)});  // ─
  EXPECT_EQ(Decode("\xc2\xb7\xe2\x88\x99"), (std::vector<DecodedKey>{Char(0xFA), Char(0xF9)}));
  EXPECT_EQ(Decode("\xe2\x82\xac"
                   "a"),
            std::vector<DecodedKey>{Char('a')});  // € has none
  EXPECT_EQ(Decode("\xc3"
                   "a"),
            std::vector<DecodedKey>{Char('a')});  // broken
  EXPECT_EQ(Decode("\xff\x80"
                   "a"),
            std::vector<DecodedKey>{Char('a')});  // no character
  // In CP437 mode the bytes are the characters.
  EXPECT_EQ(Decode("\xc3\xa9", Charset::Cp437), (std::vector<DecodedKey>{Char(0xC3), Char(0xA9)}));
}

}  // namespace

}  // namespace quibe::terminal
