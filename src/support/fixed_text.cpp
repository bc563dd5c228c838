/*
 * Wraps vsnprintf so that the result is the length stored, even after a cut.
 */
#include "support/fixed_text.h"

namespace quibe {

std::size_t FormatText(char* dst, std::size_t size, const char* format, ...) {
  if (size == 0) return 0;
  std::va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(dst, size, format, arguments);
  va_end(arguments);
  if (length < 0) {
    dst[0] = '\0';
    return 0;
  }
  // Twelve characters formatted into size 8 return 7.
  return static_cast<std::size_t>(length) < size ? static_cast<std::size_t>(length) : size - 1;
}

}  // namespace quibe
