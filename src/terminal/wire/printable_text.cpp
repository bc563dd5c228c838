/*
 * Turns arbitrary bytes into displayable text without losing any: the loop takes one valid UTF-8
 * character or one byte off the front at a time, and what the decoder refuses comes out escaped.
 */
#include "terminal/wire/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace quibe::terminal {

namespace {

void Escape(std::string& out, std::uint8_t byte) {
  // Backslash, x, two hex digits and the null snprintf adds: exactly five for any byte.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  out += escaped;
}

// The length of the UTF-8 character of a code point of U+00A0 or above that starts text, or
// 0 when text starts with no such character (C1 controls, overlong forms and surrogates
// included).
std::size_t PrintableCharacterLength(std::string_view text) {
  const auto first = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 could begin only overlong forms, so two-byte leads start at C2.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, which is at least 2 here. C2 9B decodes to 0x9B, below 0xA0, so that C1
  // control is refused.
  const char32_t lowest[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    if (byte == '\\') {
      out += "\\\\";
      text.remove_prefix(1);
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      text.remove_prefix(1);
    } else if (const std::size_t length = byte >= 0x80 ? PrintableCharacterLength(text) : 0;
               length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      // Only one byte is consumed, so decoding resumes at the next: E2 41 gives \xe2A.
      Escape(out, byte);
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace quibe::terminal
