#pragma once

#include <cstdint>

#include "host/host.h"

namespace quibe {

// Times a wait in the host's ticks (about 18.2 a second).
struct TickTimer {
  std::uint32_t start = 0;
};

void StartTimer(TickTimer& timer, Host& host);
// Ticks since StartTimer, modulo 2^32.
std::uint32_t Elapsed(const TickTimer& timer, Host& host);

}  // namespace quibe
