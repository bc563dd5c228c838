#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_reader.h"

namespace quibe::terminal {

// An area a search reads: its files' directory and its listing.
struct SearchedArea {
  std::string directory;
  std::string listing;
};

// What a search found in one area: the rows found, in the order a reader hands them out, or
// why the area's directory could not be read.
struct AreaFound {
  bool read = false;
  std::string error;  // when not read
  std::vector<AreaEntry> rows;
};

// A search reads its areas on this many threads at most: reading a directory is mostly the
// kernel's work, and several are read at once far sooner than one after the other.
inline constexpr unsigned MostSearchThreads = 8;
// The processors this process may run on, within 1 and MostSearchThreads.
unsigned SearchThreads();
// The threads read at most this many areas a thread past the one taken last: enough that the
// others go on while one reads a big area (a board's first area often holds thousands of
// files), and what waits to be taken is only the rows found, which the caller keeps anyway.
inline constexpr std::size_t SearchAreasAhead = 32;

// Reads each area and keeps the rows that finds takes (AreaReader::NextFound), on up to
// `threads` threads at once, each with its own reader; the areas are handed out in order,
// and never more than SearchAreasAhead a thread past the last one taken. take is called on the
// calling thread, once an area and in the areas' order, with its index, so whatever it does comes
// out as from a search of one area after the other; an exception of a reader comes out of
// SearchAreas there too. finds runs on the threads at once: it may only read what nothing
// changes meanwhile. The threads block every signal, so that the caller's thread takes
// them as before, and are all ended when SearchAreas returns.
void SearchAreas(const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
                 const std::function<void(std::size_t index, AreaFound& found)>& take,
                 unsigned threads = SearchThreads());

}  // namespace quibe::terminal
