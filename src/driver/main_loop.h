#pragma once

#include "driver/module_context.h"

namespace quibe {

// Alternates the group list and the area list until the caller leaves.
void RunMainLoop(ModuleContext& context);

}  // namespace quibe
