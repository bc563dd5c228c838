#pragma once

#include "host/host.h"

namespace quibe {

// Formatted output by printf rules: formats into a bounded buffer and hands the bytes to the
// host. A text longer than the buffer (2,047 bytes) is cut there.
void HostPrint(Host& host, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace quibe
