#include "terminal/wire/telnet.h"

namespace quibe::terminal {

namespace {

// A sub-negotiation longer than any the host reads (a window size is at most 8 bytes, a
// terminal type a few dozen) means a broken or hostile client: reading goes back to the
// caller's bytes, the one past the limit included, rather than swallow the keys that follow.
constexpr std::size_t LongestSubNegotiation = 64;

bool HostOffers(std::uint8_t option) {
  return option == TelnetFilter::Binary || option == TelnetFilter::Echo ||
         option == TelnetFilter::SuppressGoAhead;
}

bool HostAccepts(std::uint8_t option) {
  return option == TelnetFilter::Binary || option == TelnetFilter::SuppressGoAhead;
}

void Put(std::string& out, std::uint8_t verb, std::uint8_t option) {
  out += static_cast<char>(TelnetFilter::Iac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

std::string TelnetFilter::Opening() {
  std::string out;
  for (std::uint8_t option : {Echo, SuppressGoAhead, Binary}) {
    Put(out, Will, option);
    host_[option] = State::Asked;
    if (HostAccepts(option)) {
      Put(out, Do, option);
      client_[option] = State::Asked;
    }
  }
  return out;
}

// Each side of an option goes Off, Asked (our request is out) or On. A request we did not
// make is answered once; an answer to our own request is not answered again.
void TelnetFilter::Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies) {
  switch (verb) {
    case Do:
      if (!HostOffers(option)) {
        Put(replies, Wont, option);
      } else if (host_[option] == State::Off) {
        host_[option] = State::On;
        Put(replies, Will, option);
      } else {
        host_[option] = State::On;
      }
      return;
    case Dont:
      if (host_[option] == State::On) Put(replies, Wont, option);
      host_[option] = State::Off;
      return;
    case Will:
      if (!HostAccepts(option)) {
        Put(replies, Dont, option);
      } else if (client_[option] == State::Off) {
        client_[option] = State::On;
        Put(replies, Do, option);
      } else {
        client_[option] = State::On;
      }
      return;
    case Wont:
      if (client_[option] == State::On) Put(replies, Dont, option);
      client_[option] = State::Off;
      return;
    default:
      return;
  }
}

void TelnetFilter::Receive(std::string_view bytes, std::string& data, std::string& replies) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (stage_ == Stage::Sub && byte != Iac && ++subLength_ > LongestSubNegotiation) {
      stage_ = Stage::Data;
    }
    switch (stage_) {
      case Stage::Data:
        if (byte == Iac) {
          stage_ = Stage::Command;
        } else if (byte == 0 && afterCarriageReturn_ && !ClientDoes(Binary)) {
          // CR NUL is a carriage return alone; in binary mode every byte is data, as a
          // file transfer needs.
          afterCarriageReturn_ = false;
        } else {
          data += c;
          afterCarriageReturn_ = byte == '\r';
        }
        break;
      case Stage::Command:
        if (byte == Iac) {
          data += c;
          afterCarriageReturn_ = false;
          stage_ = Stage::Data;
        } else if (byte >= Will && byte <= Dont) {
          verb_ = byte;
          stage_ = Stage::Option;
        } else if (byte == Sb) {
          subLength_ = 0;
          stage_ = Stage::Sub;
        } else {
          stage_ = Stage::Data;  // NOP, GA, AYT, BRK and the rest: nothing to do here
        }
        break;
      case Stage::Option:
        Negotiate(verb_, byte, replies);
        stage_ = Stage::Data;
        break;
      case Stage::Sub:
        if (byte == Iac) stage_ = Stage::SubCommand;
        break;
      case Stage::SubCommand:
        // IAC SE ends it; IAC IAC is a 0xFF of its contents, anything else a broken pair.
        stage_ = byte == Se ? Stage::Data : Stage::Sub;
        break;
    }
  }
}

void AppendTelnetEscaped(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == TelnetFilter::Iac) out += c;
  }
}

}  // namespace quibe::terminal
