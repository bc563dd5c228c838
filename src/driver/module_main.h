#pragma once

#include <cstdint>

#include "driver/module_context.h"
#include "host/host.h"

namespace quibe {

// The main function of one run: 0 after a normal end (a catalogue file that cannot be read
// included), 1 when the caller has no ANSI terminal or a list cannot be created.
std::int16_t ModuleMain(ModuleContext& context, int argc, const char* const* argv);

// The host-facing entry: runs the module once for the caller and always hands back 0.
int QuibeEntry(Host& host, int argc, const char* const* argv);

}  // namespace quibe
