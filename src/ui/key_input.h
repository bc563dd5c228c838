#pragma once

#include <cstdint>

#include "ui/key_code.h"
#include "ui/ui_context.h"

namespace quibe {

inline constexpr std::uint32_t EscapeWaitTicks = 9;  // about half a second

// Empties the key queue and registers KeyHook with the host as its key handler.
void InstallKeyHook(UiContext& context);
void RemoveKeyHook(UiContext& context);

// The host's key handler: takes the eight cursor and editing keys of the local console (1)
// and leaves every other key to the host (0). context is the UiContext.
std::int16_t KeyHook(void* context, std::uint16_t key);

// The next key, from the queue or decoded from the caller's characters; waits until one comes.
KeyCode GetKey(UiContext& context);

}  // namespace quibe
