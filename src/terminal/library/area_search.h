#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/area_threads.h"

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

// Reads each area and keeps the rows that finds takes (AreaReader::NextFound), on the area
// threads (ReadAreas), each area with its own reader. take is called on the calling thread,
// once an area and in the areas' order, with its index, so whatever it does comes out as from
// a search of one area after the other; an exception of a reader comes out of SearchAreas
// there too. finds runs on the threads at once: it may only read what nothing changes
// meanwhile.
void SearchAreas(const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
                 const std::function<void(std::size_t index, AreaFound& found)>& take,
                 unsigned threads = AreaThreads());

}  // namespace quibe::terminal
