/*
 * Keeps keys in arrival order by moving two indices round a fixed ring.
 */
#include "ui/key_queue.h"

namespace quibe {

void ClearKeys(KeyQueue& queue) { queue.write = queue.read = 0; }

bool KeysEmpty(const KeyQueue& queue) { return queue.write == queue.read; }

void PushKey(KeyQueue& queue, KeyCode key) {
  queue.slots[queue.write] = key;
  queue.write = (queue.write + 1) % 16;
  // With read 0, a push at 15 wraps write to 0; moving read to 1 keeps the full ring from looking
  // empty.
  if (queue.write == queue.read) queue.read = (queue.read + 1) % 16;  // the oldest key is lost
}

KeyCode PopKey(KeyQueue& queue) {
  KeyCode key = queue.slots[queue.read];
  // On an empty queue this would pass write, making 15 stale slots look queued.
  queue.read = (queue.read + 1) % 16;
  return key;
}

}  // namespace quibe
