#include "terminal/wire/output_translation.h"

#include <cstdint>

#include "terminal/wire/color_codes.h"
#include "terminal/wire/cp437.h"

namespace quibe::terminal {

namespace {

// "\e[2J" homes the cursor on a BBS caller's ANSI terminal, as it did under ANSI.SYS, and the
// module draws on that; VT100-style terminals clear without moving the cursor, so the home
// is sent as well.
constexpr std::string_view ClearScreen = "\x1b[2J";
constexpr std::string_view CursorHome = "\x1b[H";

// At an Escape: appends the clear-screen sequence with the home and returns its length, or
// returns 0 when no such sequence starts here.
std::size_t ClearScreenAt(std::string_view bytes, std::size_t at, std::string& out) {
  if (bytes.substr(at, ClearScreen.size()) != ClearScreen) return 0;
  out += ClearScreen;
  out += CursorHome;
  return ClearScreen.size();
}

// Appends the parameters of a colour sequence (SGR) on the screen's one background, black,
// the design's: the terminal's own (49) becomes black (40), and a reset (0, or no parameter)
// that no background follows is followed by black. On a terminal whose own background is
// light the module's white and yellow texts would not be readable.
void AppendOnBlack(std::string_view params, std::string& out) {
  if (params.empty()) params = "0";
  bool backgroundReset = false;
  while (true) {
    const std::size_t semicolon = params.find(';');
    const std::string_view param = params.substr(0, semicolon);
    const std::size_t digits = param.find_first_not_of('0');
    const std::string_view value = digits == std::string_view::npos ? "0" : param.substr(digits);
    if (value == "0") backgroundReset = true;
    if (value.size() == 2 && value[0] == '4' && value[1] != '8') backgroundReset = false;
    out += value == "49" ? "40" : param;
    if (semicolon == std::string_view::npos) break;
    out += ';';
    params.remove_prefix(semicolon + 1);
  }
  if (backgroundReset) out += ";40";
}

// At an Escape: appends a colour sequence (SGR) on black (AppendOnBlack) and returns its
// length, or returns 0 when no such sequence starts here.
std::size_t ColourSequenceAt(std::string_view bytes, std::size_t at, std::string& out) {
  std::size_t end = at + 2;
  if (bytes.substr(at, 2) != "\x1b[") return 0;
  while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
    ++end;
  }
  if (end == bytes.size() || bytes[end] != 'm') return 0;
  out += "\x1b[";
  AppendOnBlack(bytes.substr(at + 2, end - at - 2), out);
  out += 'm';
  return end + 1 - at;
}

void AppendUpperByte(std::uint8_t byte, Charset charset, std::string& out) {
  if (charset == Charset::Utf8) {
    AppendUtf8(out, Cp437Character(byte));
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

void TranslateOutput(std::string_view bytes, Charset charset, std::uint8_t& colorInForce,
                     std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80) {
      AppendUpperByte(byte, charset, out);
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (byte == '\n') {
      out += "\r\n";
    } else if (byte == 0x1B) {
      colorInForce = 0;  // the module's own sequence may change the colour
      if (const std::size_t length = ClearScreenAt(bytes, i, out); length != 0) {
        i += length - 1;
      } else if (const std::size_t colour = ColourSequenceAt(bytes, i, out); colour != 0) {
        i += colour - 1;
      } else {
        out += c;
      }
    } else if (const char* sequence = ColorCodeSequence(byte)) {
      // A row often names the colour already in force (the fill dots' colour before an
      // unset mark): that sequence would change nothing, so it is not sent.
      if (byte != colorInForce) ColourSequenceAt(sequence, 0, out);
      colorInForce = byte;
    }
    // Any other control byte would move the cursor or ring the bell: dropped.
  }
}

void AppendCp437(std::string_view text, Charset charset, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80) {
      AppendUpperByte(byte, charset, out);
    } else if (const std::size_t length = c == 0x1B ? ClearScreenAt(text, i, out) : 0) {
      i += length - 1;
    } else if (const std::size_t colour = c == 0x1B ? ColourSequenceAt(text, i, out) : 0) {
      i += colour - 1;
    } else {
      out += c;
    }
  }
}

}  // namespace quibe::terminal
