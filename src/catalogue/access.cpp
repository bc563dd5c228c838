/*
 * The host judges level and required flags; after that, one forbidden bit held refuses the caller.
 */
#include "catalogue/access.h"

namespace quibe {

bool HasAccess(Host& host, std::uint16_t level, std::uint32_t requiredFlags,
               std::uint32_t forbiddenFlags) {
  if (!host.CheckAccess(level, requiredFlags)) return false;
  return (host.User().accessFlags & forbiddenFlags) == 0;
}

}  // namespace quibe
