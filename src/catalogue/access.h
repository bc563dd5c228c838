#pragma once

#include <cstdint>

#include "host/host.h"

namespace quibe {

// Whether the current caller may see a group or area: the host's access check must accept
// level and requiredFlags, and the caller must hold none of forbiddenFlags.
bool HasAccess(Host& host, std::uint16_t level, std::uint32_t requiredFlags,
               std::uint32_t forbiddenFlags);

}  // namespace quibe
