#include "support/text_scan.h"

#include <cctype>
#include <cstring>

namespace quibe {

bool IsWhiteSpace(char c) { return c != '\0' && std::strchr(" \t\n\r\v\f", c) != nullptr; }

const char* SkipWhiteSpace(const char* text) {
  while (IsWhiteSpace(*text)) ++text;
  return text;
}

std::int16_t LeadingNumber(const char* text) {
  const char* next = SkipWhiteSpace(text);
  bool negative = false;
  if (*next == '+' || *next == '-') {
    negative = *next == '-';
    ++next;
  }
  // Held as a positive magnitude that stops growing past the 16-bit range, so that any run of
  // digits saturates instead of overflowing.
  std::int32_t magnitude = 0;
  for (; *next >= '0' && *next <= '9'; ++next) {
    magnitude = magnitude * 10 + (*next - '0');
    if (magnitude > 32768) magnitude = 32768;
  }
  if (negative) return static_cast<std::int16_t>(-magnitude);
  return static_cast<std::int16_t>(magnitude > 32767 ? 32767 : magnitude);
}

bool SameStartIgnoringCase(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char left = static_cast<unsigned char>(a[i]);
    unsigned char right = static_cast<unsigned char>(b[i]);
    if (std::tolower(left) != std::tolower(right)) return false;
    if (left == '\0') return true;
  }
  return true;
}

}  // namespace quibe
