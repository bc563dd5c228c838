#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quibe::terminal {

// The functions that read many areas (a search, a list of many, the new-files scan) read them
// on this many threads at most: reading a directory is mostly the kernel's work, and several
// are read at once far sooner than one after the other.
inline constexpr unsigned MostAreaThreads = 8;
// The processors this process may run on, within 1 and MostAreaThreads.
unsigned AreaThreads();
// The threads read at most this many areas a thread past the one taken last: enough that the
// others go on while one reads a big area (a board's first area often holds thousands of
// files), and what waits to be taken is only what the caller keeps anyway.
inline constexpr std::size_t AreasAhead = 32;

// The places that hold what has been read and not yet taken, for `threads` threads.
std::size_t AreaSlots(unsigned threads);

// Runs read(index, slot) for each of `areas` areas on up to `threads` threads at once, the
// areas handed out in order and never more than AreasAhead a thread past the last one taken,
// and take(index, slot) on the calling thread, once an area and in the areas' order, after
// the area's read has returned; slot (below AreaSlots(threads)) is the area's own until take
// returns, though the threads read on meanwhile. An exception of a read comes out where its area
// would be taken. The threads block every signal, so that the caller's thread takes them as before,
// and are all ended when ReadAreasInOrder returns. With one thread, or none to be had, each area is
// read and taken on the calling thread, one after the other.
void ReadAreasInOrder(std::size_t areas, unsigned threads,
                      const std::function<void(std::size_t index, std::size_t slot)>& read,
                      const std::function<void(std::size_t index, std::size_t slot)>& take);

// The same with what read returns for an area handed to take: read runs on the threads at
// once, so it may only read what nothing changes meanwhile.
template <typename Found, typename Read, typename Take>
void ReadAreas(std::size_t areas, unsigned threads, const Read& read, const Take& take) {
  std::vector<Found> slots(AreaSlots(threads));
  ReadAreasInOrder(
      areas, threads, [&](std::size_t index, std::size_t slot) { slots[slot] = read(index); },
      [&](std::size_t index, std::size_t slot) {
        Found found = std::exchange(slots[slot], Found());
        take(index, found);
      });
}

}  // namespace quibe::terminal
