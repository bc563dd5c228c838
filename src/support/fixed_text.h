#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace quibe {

// Copies src into the fixed buffer dst, cutting it to fit; dst is always terminated.
template <std::size_t N>
void CopyText(char (&dst)[N], const char* src) {
  static_assert(N > 0);
  std::size_t length = ::strnlen(src, N - 1);
  std::memcpy(dst, src, length);
  dst[length] = '\0';
}

// Appends src to the text in dst, cutting it to fit.
template <std::size_t N>
void AppendText(char (&dst)[N], const char* src) {
  std::size_t used = ::strnlen(dst, N - 1);
  std::size_t length = ::strnlen(src, N - 1 - used);
  std::memcpy(dst + used, src, length);
  dst[used + length] = '\0';
}

// Formats by printf rules into dst of the given size, cutting the text to fit. Returns the
// length of the text written.
std::size_t FormatText(char* dst, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace quibe
