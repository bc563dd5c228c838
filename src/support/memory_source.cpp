/*
 * Keeps the counters of a MemorySource in step with malloc and free.
 */
#include "support/memory_source.h"

#include <cstdlib>

namespace quibe {

void* Allocate(MemorySource& memory, std::size_t size) {
  ++memory.allocations;
  // Only the exact count fails: with failAt 2, the third request reaches malloc again.
  if (memory.allocations == memory.failAt) return nullptr;
  void* block = std::malloc(size);
  if (block != nullptr) ++memory.live;
  return block;
}

void Release(MemorySource& memory, void* block) {
  if (block == nullptr) return;
  --memory.live;
  std::free(block);
}

}  // namespace quibe
