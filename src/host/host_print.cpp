#include "host/host_print.h"

#include <cstdarg>
#include <cstdio>

namespace quibe {

void HostPrint(Host& host, const char* format, ...) {
  char buffer[2048];
  std::va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // vsnprintf reports the untruncated length; only what fits was written.
  if (static_cast<unsigned>(length) >= sizeof buffer) length = sizeof buffer - 1;
  host.Write(std::string_view(buffer, static_cast<unsigned>(length)));
}

}  // namespace quibe
