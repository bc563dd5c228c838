#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quibe::terminal {

// Telnet on the caller's connection, as a push parser that knows nothing of descriptors.
// The host offers to echo and asks for binary transfer and suppress-go-ahead both ways; it
// agrees to those options when the client asks and refuses every other one, so that no
// negotiation can loop. Sub-negotiations are read and dropped.
class TelnetFilter {
 public:
  static constexpr std::uint8_t Iac = 255;
  static constexpr std::uint8_t Dont = 254;
  static constexpr std::uint8_t Do = 253;
  static constexpr std::uint8_t Wont = 252;
  static constexpr std::uint8_t Will = 251;
  static constexpr std::uint8_t Sb = 250;
  static constexpr std::uint8_t Se = 240;
  static constexpr std::uint8_t Binary = 0;
  static constexpr std::uint8_t Echo = 1;
  static constexpr std::uint8_t SuppressGoAhead = 3;

  // What the host sends first: WILL ECHO, WILL SGA, DO SGA, WILL BINARY, DO BINARY.
  std::string Opening();

  // Takes bytes from the client: the caller's own bytes are appended to data (IAC IAC as
  // one 0xFF, the NUL of CR NUL dropped unless the client sends in binary), answers to its
  // negotiations to replies.
  void Receive(std::string_view bytes, std::string& data, std::string& replies);

  // Whether an option is in force on the host's side (WILL) or the client's (DO).
  bool HostDoes(std::uint8_t option) const { return host_[option] == State::On; }
  bool ClientDoes(std::uint8_t option) const { return client_[option] == State::On; }

 private:
  enum class State : std::uint8_t { Off, Asked, On };
  enum class Stage : std::uint8_t {
    Data,
    Command,     // after IAC
    Option,      // after IAC and WILL, WONT, DO or DONT
    Sub,         // inside IAC SB
    SubCommand,  // IAC inside a sub-negotiation
  };

  void Negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies);

  std::array<State, 256> host_{};
  std::array<State, 256> client_{};
  Stage stage_ = Stage::Data;
  std::uint8_t verb_ = 0;
  std::size_t subLength_ = 0;
  bool afterCarriageReturn_ = false;
};

// Appends bytes for a telnet connection: every 0xFF doubled, as IAC IAC.
void AppendTelnetEscaped(std::string_view bytes, std::string& out);

}  // namespace quibe::terminal
