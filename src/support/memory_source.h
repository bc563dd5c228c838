#pragma once

#include <cstddef>
#include <cstdint>

namespace quibe {

// The one point through which the lists allocate, so that a test can make the n-th
// allocation fail and check that nothing leaks.
struct MemorySource {
  std::int64_t failAt = -1;    // the allocation (counted from 1) that fails; -1 for none
  std::int64_t allocations = 0;  // allocations asked for so far
  std::int64_t live = 0;         // blocks handed out and not yet freed
};

// A block of size bytes, or nullptr when memory is short (or the test says so).
void* Allocate(MemorySource& memory, std::size_t size);
void Release(MemorySource& memory, void* block);

}  // namespace quibe
