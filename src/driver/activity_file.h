#pragma once

#include <cstdint>

#include "host/host.h"

namespace quibe {

inline constexpr unsigned ActivityTextLength = 22;
inline constexpr const char* ActivityText = "Browsing in Quibe 2.00";

// Which activity file this run wrote; empty when none, so only that file is ever removed.
struct ActivityFile {
  char path[80] = "";
};

// Writes the formatted text, cut or filled to 22 bytes, as the node's activity file
// "<system directory>/USERDOES.<node>". 0 on success, -1 when it cannot be created or written,
// or when its name would not fit in 79 characters (nothing is then created).
std::int16_t WriteActivity(Host& host, ActivityFile& activity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Removes the file that WriteActivity wrote: 0 when none was written or it was removed.
std::int16_t RemoveActivity(Host& host, const ActivityFile& activity);

}  // namespace quibe
