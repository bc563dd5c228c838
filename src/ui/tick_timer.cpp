/*
 * Stores a starting tick and subtracts it later, so 0xFFFFFFFE to 3 gives 5.
 */
#include "ui/tick_timer.h"

namespace quibe {

void StartTimer(TickTimer& timer, Host& host) { timer.start = host.TickCount(); }

std::uint32_t Elapsed(const TickTimer& timer, Host& host) {
  return host.TickCount() - timer.start;  // unsigned: wraps modulo 2^32
}

}  // namespace quibe
