// The telnet layer: what the host asks for, how it answers, and the caller's bytes it keeps.
#include "terminal/wire/telnet.h"

#include <gtest/gtest.h>

namespace quibe::terminal {

namespace {

using T = TelnetFilter;

// The casts are needed: a braced list of char rejects the narrowing of a constant such as 0xFF
// where char is signed.
std::string Cmd(std::uint8_t verb, std::uint8_t option) {
  return {static_cast<char>(T::Iac), static_cast<char>(verb), static_cast<char>(option)};
}

constexpr std::uint8_t TerminalType = 24;
constexpr std::uint8_t WindowSize = 31;

// What one call to Receive gives: data goes on to the session, replies go back to the client.
struct Received {
  std::string data;
  std::string replies;
};

// The result is new for each call, while a half-read command, the options in force and a pending
// carriage return stay in the filter.
Received Feed(TelnetFilter& filter, std::string_view bytes) {
  Received r;
  filter.Receive(bytes, r.data, r.replies);
  return r;
}

TEST(Telnet, OpeningOffersEchoAndAsksForBinaryAndSuppressGoAhead) {
  TelnetFilter filter;
  // Telnet settles each direction of an option separately, so suppress-go-ahead and binary need
  // both a Will and a Do. Echo is offered for the host's side only.
  EXPECT_EQ(filter.Opening(), Cmd(T::Will, T::Echo) + Cmd(T::Will, T::SuppressGoAhead) +
                                  Cmd(T::Do, T::SuppressGoAhead) + Cmd(T::Will, T::Binary) +
                                  Cmd(T::Do, T::Binary));
}

TEST(Telnet, AnswersToItsOwnRequestsAreNotAnsweredAgain) {
  TelnetFilter filter;
  filter.Opening();
  // After the opening, a Do Echo is the client's consent to the host's Will Echo. Answering it
  // could start an endless exchange of confirmations.
  const Received r = Feed(filter, Cmd(T::Do, T::Echo) + Cmd(T::Do, T::SuppressGoAhead) +
                                      Cmd(T::Will, T::SuppressGoAhead) + Cmd(T::Do, T::Binary) +
                                      Cmd(T::Will, T::Binary) + "x");
  EXPECT_EQ(r.replies, "");
  EXPECT_EQ(r.data, "x");
  EXPECT_TRUE(filter.HostDoes(T::Echo));
  EXPECT_TRUE(filter.HostDoes(T::Binary));
  EXPECT_TRUE(filter.ClientDoes(T::SuppressGoAhead));
  EXPECT_TRUE(filter.ClientDoes(T::Binary));
  // A refusal of a request is not answered either.
  TelnetFilter refused;
  refused.Opening();
  EXPECT_EQ(Feed(refused, Cmd(T::Dont, T::Echo) + Cmd(T::Wont, T::Binary)).replies, "");
  EXPECT_FALSE(refused.HostDoes(T::Echo));
  EXPECT_FALSE(refused.ClientDoes(T::Binary));
}

// With no opening sent, nothing is pending, so the same Do Binary that counts as an answer after
// an opening is a request here and gets a Will Binary.
TEST(Telnet, ClientRequestsAreAgreedOrRefusedOnce) {
  const struct {
    std::string in;
    std::string reply;
    const char* what;
  } cases[] = {
      {Cmd(T::Will, WindowSize), Cmd(T::Dont, WindowSize), "window size offered: refused"},
      {Cmd(T::Will, TerminalType), Cmd(T::Dont, TerminalType), "terminal type offered"},
      {Cmd(T::Will, T::Echo), Cmd(T::Dont, T::Echo), "the client would echo: the host does"},
      {Cmd(T::Do, 5), Cmd(T::Wont, 5), "an option the host lacks"},
      {Cmd(T::Do, T::Binary), Cmd(T::Will, T::Binary), "binary asked for before the opening"},
      {Cmd(T::Will, T::SuppressGoAhead), Cmd(T::Do, T::SuppressGoAhead), "SGA offered"},
      {Cmd(T::Wont, WindowSize) + Cmd(T::Dont, 5), "", "nothing to turn off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetFilter filter;  // no opening: every request is the client's
    EXPECT_EQ(Feed(filter, c.in).replies, c.reply);
  }
}

TEST(Telnet, TurningOffAnOptionInForceIsConfirmed) {
  TelnetFilter filter;
  filter.Opening();
  Feed(filter, Cmd(T::Do, T::Echo) + Cmd(T::Will, T::Binary));
  // The answer names the side that stops: Dont Echo turns off the host's echo and gets Wont, while
  // Wont Binary ends the client's binary and gets Dont.
  EXPECT_EQ(Feed(filter, Cmd(T::Dont, T::Echo) + Cmd(T::Wont, T::Binary)).replies,
            Cmd(T::Wont, T::Echo) + Cmd(T::Dont, T::Binary));
  EXPECT_FALSE(filter.HostDoes(T::Echo));
  EXPECT_EQ(Feed(filter, Cmd(T::Dont, T::Echo)).replies, "");  // already off: no loop
}

TEST(Telnet, CommandsAndSubnegotiationsNeverReachTheCaller) {
  TelnetFilter filter;
  filter.Opening();
  const std::string iac(1, static_cast<char>(T::Iac));
  const std::string sb = iac + static_cast<char>(T::Sb);
  const std::string se = iac + static_cast<char>(T::Se);
  // NUL bytes are added as single characters because a string literal would end at them. The
  // doubled 0xFF inside the window size must neither end the subnegotiation nor start a command;
  // the doubled one before the d is data and arrives as a single 0xFF.
  const std::string bytes = "a" + sb + static_cast<char>(TerminalType) + '\0' + "xterm" + se + "b" +
                            sb + static_cast<char>(WindowSize) + '\0' + "P" + iac + iac + '\0' +
                            "\x18" + se +                        // 0xFF in a size is doubled
                            iac + "\xf1" + iac + "\xf9" + "c" +  // NOP, GA
                            iac + iac + "d";                     // a 0xFF of the caller's
  const Received r = Feed(filter, bytes);
  EXPECT_EQ(r.data,
            "abc\xff"
            "d");
  EXPECT_EQ(r.replies, "");
}

TEST(Telnet, CommandsSplitBetweenReadsAreJoined) {
  TelnetFilter filter;
  const std::string bytes =
      "k" + Cmd(T::Will, WindowSize) + std::string("\xff\xfa\x1f\x00\x50\xff\xf0", 7) + "\r";
  Received all;
  // Each byte is a read of its own, so every command and the subnegotiation are cut at every
  // possible place.
  for (const char c : bytes) {
    const Received r = Feed(filter, std::string(1, c));
    all.data += r.data;
    all.replies += r.replies;
  }
  // This NUL opens a new read. It is dropped only because the filter still remembers the carriage
  // return that ended the read before.
  all.data += Feed(filter, std::string("\0q", 2)).data;
  EXPECT_EQ(all.data, "k\rq");  // CR NUL is a carriage return alone
  EXPECT_EQ(all.replies, Cmd(T::Dont, WindowSize));
}

TEST(Telnet, CarriageReturnKeepsItsLineFeedAndOtherNulsStay) {
  TelnetFilter filter;
  EXPECT_EQ(Feed(filter, "a\r\nb").data, "a\r\nb");  // the key decoder makes it one Enter
  // Only the one NUL directly after the carriage return goes: of five bytes four remain, with the
  // leading NUL and the second trailing one among them.
  EXPECT_EQ(Feed(filter, std::string("\0x\r\0\0", 5)).data, std::string("\0x\r\0", 4));
}

TEST(Telnet, AClientSendingInBinaryKeepsTheNulAfterACarriageReturn) {
  TelnetFilter filter;
  filter.Opening();  // the host asks for binary; the client agrees
  // The option changes within the read: the bytes right behind Will Binary are already taken as
  // binary, and those behind Wont Binary below lose their NUL again.
  const Received agreed = Feed(filter, Cmd(T::Will, T::Binary) + std::string("a\r\0b", 4));
  EXPECT_TRUE(filter.ClientDoes(T::Binary));
  EXPECT_EQ(agreed.data, std::string("a\r\0b", 4));  // a file transfer's bytes, all of them
  const Received stopped = Feed(filter, Cmd(T::Wont, T::Binary) + std::string("c\r\0d", 4));
  EXPECT_EQ(stopped.data, "c\rd");
}

TEST(Telnet, AnEndlessSubnegotiationDoesNotSwallowTheSession) {
  TelnetFilter filter;
  // The 2000 bytes lie far beyond the limit. Where the filter gives up does not matter here, only
  // that the tail gets through.
  const std::string bytes = "\xff\xfa\x18" + std::string(2000, 'z') + "keys";
  const Received r = Feed(filter, bytes);
  EXPECT_GE(r.data.size(), 4u);
  EXPECT_EQ(r.data.substr(r.data.size() - 4), "keys");
}

TEST(Telnet, AnUnterminatedSubnegotiationSwallowsNoMoreThanItsLimit) {
  // A window size, its 0xFF bytes doubled, is the longest the host reads.
  TelnetFilter sized;
  // The size decodes to 0xFF50 by 0xFF18. Neither doubled 0xFF ends it; the single one before 0xF0
  // does.
  EXPECT_EQ(Feed(sized, "\xff\xfa\x1f\xff\xff\x50\xff\xff\x18\xff\xf0keys").data, "keys");
  // An open one ends after 64 bytes, its option's included: the caller's keys that follow
  // reach the session.
  TelnetFilter open;
  // The option byte 0x18 and 63 letters make up the 64 bytes, so the k is the first byte outside.
  EXPECT_EQ(Feed(open, "\xff\xfa\x18" + std::string(63, 'z') + "keys").data, "keys");
}

TEST(Telnet, OutputDoublesEvery0xFF) {
  std::string out;
  // Five bytes become seven. 0xFE stays single although it is a telnet verb, since a verb has
  // meaning only after 0xFF.
  AppendTelnetEscaped(
      "a\xff\xff"
      "b\xfe",
      out);
  EXPECT_EQ(out,
            "a\xff\xff\xff\xff"
            "b\xfe");
}

}  // namespace

}  // namespace quibe::terminal
