// The screen model and its painter without a terminal: which bytes go out for what the host
// draws. That the caller then sees the same screen is the libvterm test's business
// (tests/terminal/program/screen_model_test.cpp); here the bytes themselves.
#include "terminal/wire/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/wire/screen_painter.h"

namespace quibe::terminal {

namespace {

// A known screen: cleared, the cursor home.
constexpr std::string_view Start = "\x1b[0;37m\x1b[2J\x1b[H";

struct Model {
  ScreenModel model{Charset::Cp437};
  // What goes out for bytes, up to and with the flush after them.
  std::string Send(std::string_view bytes) {
    std::string out;
    model.Input(bytes, out);
    model.Paint(out);
    return out;
  }
};

TEST(PenChange, TheShortestOfTheAnsiSysRepertoire) {
  Pen none;
  Pen boldWhite{7, -1, Pen::Bold};
  Pen boldYellow{3, -1, Pen::Bold};
  Pen barYellow{3, 4, Pen::Bold};
  Pen grey{7, -1, 0};
  const struct {
    const Pen* from;
    Pen to;
    const char* sent;
  } cases[] = {
      {&boldWhite, boldWhite, ""},              // in force: nothing
      {&boldWhite, boldYellow, "\x1b[33m"},     // the colour alone
      {&boldYellow, barYellow, "\x1b[44m"},     // a background added
      {&barYellow, boldWhite, "\x1b[0;1;37m"},  // only a reset takes a background away
      {&boldWhite, grey, "\x1b[0;37m"},         // and bold
      {&grey, boldWhite, "\x1b[1m"},            // bold added
      {&boldWhite, none, "\x1b[0m"},            // the defaults
      {nullptr, grey, "\x1b[0;37m"},            // from a pen not known: a reset first
      {&none, Pen{-1, -1, Pen::Underline | Pen::Reverse}, "\x1b[4;7m"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendPenChange(c.from, c.to, out);
    EXPECT_EQ(out, c.sent);
  }
}

TEST(ScreenModel, UnknownUntilAClearScreenAndACursorPosition) {
  Model m;
  EXPECT_EQ(m.Send("abc"), "abc");  // what the caller has is not known: as it came
  EXPECT_FALSE(m.model.Known());
  EXPECT_EQ(m.Send(Start), Start);
  EXPECT_TRUE(m.model.Known());
  EXPECT_EQ(m.Send("abc"), "abc");
  EXPECT_EQ(m.Send("\x1b[1;1Habc"), "");  // the same characters again: nothing to send
}

TEST(ScreenModel, OnlyTheCellsThatChangeAndTheShortestMoves) {
  const struct {
    const char* name;
    const char* drawn;  // after "abcdefghij" on row 1, the cursor then at 1;1
    const char* sent;
  } cases[] = {
      {"one cell: the cells before it are as short as a move", "\x1b[1;5HX\x1b[1;1H", "abcdX\r"},
      {"two cells close: the one between is written again", "\x1b[1;2HX\x1b[1;4HY\x1b[H", "aXcY\r"},
      {"the next row", "\x1b[2;1Hxyz\x1b[H", "\r\nxyz\x1b[H"},
      {"far away", "\x1b[20;40Hq\x1b[H", "\x1b[20;40Hq\x1b[H"},
      {"a colour, and none for a pen that no character uses",
       "\x1b[1;3H\x1b[1;33mC\x1b[0;37m\x1b[H", "ab\x1b[1;33mC\r"},
      {"the row erased", "\x1b[K", "\x1b[K"},
      {"written over with itself", "abc\x1b[H", ""},
      {"the cursor only", "\x1b[1;4H", "\x1b[3C"},
      {"back a little", "\x1b[1;8H\x1b[1;6H", "\x1b[5C"},
  };
  for (const auto& c : cases) {
    Model m;
    m.Send(std::string(Start) + "abcdefghij\x1b[H");
    EXPECT_EQ(m.Send(c.drawn), c.sent) << c.name;
  }
}

TEST(ScreenModel, AClearScreenIsSentAsOneAndTheScreenDrawnAfresh) {
  Model m;
  m.Send(std::string(Start) + "hello");
  // A redraw of the same screen is the caller's way to mend a garbled one: sent whole.
  EXPECT_EQ(m.Send(std::string(Start) + "hello"), "\x1b[2J\x1b[Hhello");
}

TEST(ScreenModel, ABlankEndOfARowIsErasedWhenThatIsShorter) {
  Model m;
  m.Send(std::string(Start) + std::string(60, 'x') + "\x1b[H");
  // 50 blanks written over the old text: erased from column 11 instead.
  EXPECT_EQ(m.Send("0123456789" + std::string(50, ' ') + "\x1b[H"), "0123456789\x1b[K\r");
  // So on black, the screens' own background: terminals erase with the pen's background.
  Model black;
  black.Send("\x1b[0;37;40m\x1b[2J\x1b[H" + std::string(60, 'x') + "\x1b[H");
  EXPECT_EQ(black.Send("0123456789" + std::string(50, ' ') + "\x1b[H"), "0123456789\x1b[K\r");
}

TEST(ScreenModel, WhatItDoesNotFollowGoesOutAsItCameAfterWhatIsOwed) {
  const struct {
    const char* name;
    const char* drawn;
    const char* sent;
  } cases[] = {
      {"a sequence it does not know", "ab\x1b[3L", "ab\x1b[3L"},
      {"a tab", "ab\tc", "ab\tc"},
      {"a line feed on the last row", "\x1b[24;1Hx\n", "\x1b[24Hx\n"},
      {"a character past the last column", "\x1b[1;80Hxy", "\x1b[79Cxy"},
      {"a colour it does not know", "a\x1b[38;5;3mb", "a\x1b[38;5;3mb"},
      {"a colour, then a sequence it does not know", "\x1b[1;33m\x1b[3L", "\x1b[1;33m\x1b[3L"},
      {"an erase with an underlined pen", "a\x1b[4m\x1b[K", "a\x1b[4m\x1b[K"},
  };
  for (const auto& c : cases) {
    Model m;
    m.Send(Start);
    EXPECT_EQ(m.Send(c.drawn), c.sent) << c.name;
    EXPECT_FALSE(m.model.Known()) << c.name;
    EXPECT_EQ(m.Send("more"), "more") << c.name;  // and what follows as it comes
  }
}

TEST(ScreenModel, TheNoticesSaveAndRestoreCostOnlyWhatTheyChange) {
  Model m;
  m.Send(std::string(Start) + "\x1b[5;10H\x1b[1;37m");
  // Save both ways, write on row 1, restore both ways: the model keeps to itself what the
  // terminal would do, and sends the text and the way back.
  EXPECT_EQ(m.Send("\0337\x1b[s\x1b[1;30H\x1b[0;1;33mNotice\x1b[0;37m\x1b[u\0338"),
            "\x1b[1;30H\x1b[1;33mNotice\x1b[5;10H");
  EXPECT_TRUE(m.model.Known());
}

TEST(ScreenModel, AScreenChangedElsewhereIsUnknownUntilCleared) {
  Model m;
  m.Send(std::string(Start) + "abc");
  std::string held;
  m.model.Forget(held);
  EXPECT_EQ(held, "");
  EXPECT_EQ(m.Send("abc"), "abc");
  EXPECT_EQ(m.Send(Start), Start);
  EXPECT_EQ(m.Send("abc"), "abc");
  // A pen that no character has used yet is in force for whoever draws next.
  m.Send("\x1b[1;33m");
  m.model.Forget(held);
  EXPECT_EQ(held, "\x1b[1;33m");
}

TEST(ScreenModel, ARepaintSendsTheWholeScreenOnACleanOne) {
  Model m;
  m.Send(std::string(Start) + "hello\x1b[2;3H\x1b[1;33;44mX\x1b[0;37m\x1b[1;2H");
  m.model.Repaint();
  // Cleared on the terminal's own background, then every cell that is not blank and the
  // cursor where it was; the pen waits for a character that uses it.
  EXPECT_EQ(m.Send(""), "\x1b[0m\x1b[2J\x1b[H\x1b[37mhello\r\n  \x1b[1;33;44mX\x1b[A\b\b");
  EXPECT_EQ(m.Send(""), "");  // once
  // On black, the screens' own background, it is cleared on black with the pen in force.
  m.Send("\x1b[0;40m\x1b[2J\x1b[Hhi");
  m.model.Repaint();
  EXPECT_EQ(m.Send(""), "\x1b[2J\x1b[Hhi");
  // An unknown screen has nothing to send again.
  std::string held;
  m.model.Forget(held);
  m.model.Repaint();
  EXPECT_EQ(m.Send(""), "");
}

TEST(ScreenModel, Utf8CharactersAreCellsAndGoOutAsTheyCame) {
  ScreenModel model(Charset::Utf8);
  std::string out;
  model.Input(std::string(Start) + "\xe2\x94\x80\xe2\x94\x80x\x1b[H", out);
  model.Paint(out);
  EXPECT_EQ(out, std::string(Start) + "\xe2\x94\x80\xe2\x94\x80x\r");
  out.clear();
  model.Input("\xe2\x94\x80\xe2\x94\x80y\x1b[H", out);  // only the third cell changed
  model.Paint(out);
  EXPECT_EQ(out, "\x1b[2Cy\r");
  // A character the code page does not have (this one two cells wide): as it came.
  out.clear();
  model.Input("\xe4\xb8\xad", out);
  EXPECT_EQ(out, "\xe4\xb8\xad");
  EXPECT_FALSE(model.Known());
}

}  // namespace

}  // namespace quibe::terminal
