/*
 * Decides whether a text is UTF-8 as a whole, then rewrites it one character at a time. The same
 * decoder serves the test and the conversion, so both agree on what a sequence is. Text that fails
 * the test comes back byte for byte.
 */
#include "terminal/wire/text_encoding.h"

#include "terminal/wire/cp437.h"

namespace quibe::terminal {

// at must lie inside text; character may be overwritten even when 0 is returned.
std::size_t Utf8At(std::string_view text, std::size_t at, char32_t& character) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // 0xF5 and above got length 3 from the chain above, so they are refused here.
  if (lead >= 0xF5 || length == 0 || at + length > text.size()) return 0;
  // Keeps the lead's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = (character << 6) | (next & 0x3F);
  }
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < least[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool LooksUtf8(std::string_view text) {
  bool beyond = false;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    char32_t character = 0;
    const std::size_t length = Utf8At(text, at, character);
    // A failure within the last three bytes may be a cut sequence, so the sequences before it
    // decide.
    if (length == 0) return text.size() - at < 4 && beyond;
    beyond = true;
    at += length;
  }
  return beyond;
}

void AppendCp437Of(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
    return;
  }
  if (const std::uint8_t byte = Cp437Byte(character); byte != 0) {
    out += static_cast<char>(byte);
    return;
  }
  switch (character) {
    case U'\u2010':  // hyphen, figure and en dashes, em dash, minus
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2212':
      out += '-';
      return;
    case U'\u2018':  // curved single quotes
    case U'\u2019':
      out += '\'';
      return;
    case U'\u201C':  // curved double quotes
    case U'\u201D':
      out += '"';
      return;
    case U'\u2026':
      out += "...";
      return;
    default:
      out += '?';
  }
}

std::string AsCp437(std::string_view text) {
  if (!LooksUtf8(text)) return std::string(text);
  std::string out;
  // Enough for the whole result: no replacement is longer than its sequence, the ellipsis being
  // three bytes both ways.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t character = 0;
    const std::size_t length =
        static_cast<unsigned char>(text[at]) < 0x80 ? 0 : Utf8At(text, at, character);
    // ASCII takes this path too, with length 0, and advances one byte.
    if (length == 0) {
      out += text[at++];
      continue;
    }
    AppendCp437Of(character, out);
    at += length;
  }
  return out;
}

}  // namespace quibe::terminal
