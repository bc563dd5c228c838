/*
 * Appends CP437 bytes to out in the caller's charset, leaving what out already holds.
 * TranslateOutput also converts or drops control bytes, while AppendCp437 passes everything below
 * 0x80 through unchanged. Both send the upper half through AppendUpperByte.
 */
#include "host/terminal/output_translation.h"

#include <cstdint>

#include "host/terminal/color_codes.h"
#include "host/terminal/cp437.h"

namespace quibe::terminal {

namespace {

void AppendUpperByte(std::uint8_t byte, Charset charset, std::string& out) {
  if (charset == Charset::Utf8) {
    AppendUtf8(out, Cp437Character(byte));
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

void TranslateOutput(std::string_view bytes, Charset charset, std::string& out) {
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80) {
      AppendUpperByte(byte, charset, out);
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (byte == '\n') {
      // Raw mode switches off the terminal's own newline handling, so the carriage return has to
      // be added here.
      out += "\r\n";
    } else if (byte == 0x1B) {
      out += c;
    } else if (const char* sequence = ColorCodeSequence(byte)) {
      out += sequence;
    }
    // Any other control byte would move the cursor or ring the bell: dropped.
  }
}

void AppendCp437(std::string_view text, Charset charset, std::string& out) {
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80) {
      AppendUpperByte(byte, charset, out);
    } else {
      out += c;
    }
  }
}

}  // namespace quibe::terminal
