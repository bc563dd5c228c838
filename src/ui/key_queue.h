#pragma once

#include <cstdint>

#include "ui/key_code.h"

namespace quibe {

// A ring of 16 keys. Empty when the indices are equal, so it holds at most 15; a push into a
// full queue drops the oldest key.
struct KeyQueue {
  KeyCode slots[16] = {};
  std::uint8_t write = 0;
  std::uint8_t read = 0;
};

void ClearKeys(KeyQueue& queue);
bool KeysEmpty(const KeyQueue& queue);
void PushKey(KeyQueue& queue, KeyCode key);
KeyCode PopKey(KeyQueue& queue);  // only when not empty

}  // namespace quibe
