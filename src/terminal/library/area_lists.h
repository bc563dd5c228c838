#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/area_threads.h"
#include "terminal/library/list_rows.h"

namespace quibe::terminal {

// An area of a list of many.
struct ListedArea {
  int number = 0;
  bool setUp = true;  // false: it has no files directory, and is not read
  std::string directory;
  std::string listing;
};

// What became of one area of a list of many.
struct AreaListed {
  bool read = false;  // false: not set up, or its directory cannot be read (error says why)
  std::string error;
  std::size_t files = 0;    // its files as read, for the log
  std::size_t offline = 0;  // of them, those not on disk
  bool shown = false;       // its rows are in the list
};

// The listings a list of many areas keeps open, the rows of its first areas shown reading
// their descriptions back from them; the rows of the areas after those copy theirs.
inline constexpr std::size_t MostKeptListings = 16;

// The files and those of them offline among rows from `from` on, as the log counts them.
AreaListed CountListed(const ListRows& rows, std::size_t from);

// Reads the areas of a list of many, each as an AreaReader reads it with facts, and adds
// their rows to rows in the areas' order: with newSince, only the areas that hold a file
// dated then or later (IsNew), the others read and let go. The first MostKeptListings areas
// added keep their listings open (opened again as they are added: no area waiting to be taken
// holds a descriptor), the later ones copy their descriptions. The areas are read
// on the area threads (ReadAreas); noted is called on the calling thread for each area, in
// the areas' order, once its rows are added, so that whatever it says comes out as when the
// areas were read one after the other. An exception of a reader comes out where its area is
// taken. What waits to be taken is only the rows that are added.
void ListAreas(const std::vector<ListedArea>& areas, FileFacts facts,
               std::optional<std::int64_t> newSince, ListRows& rows,
               const std::function<void(std::size_t index, const AreaListed& listed)>& noted,
               unsigned threads = AreaThreads());

}  // namespace quibe::terminal
