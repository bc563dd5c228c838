/*
 * Runs one search over many areas, each read whole into its own AreaFound before take sees it.
 */
#include "terminal/library/area_search.h"

#include <utility>

namespace quibe::terminal {

namespace {

AreaFound SearchOne(const SearchedArea& area, const AreaReader::Finds& finds) {
  AreaFound found;
  AreaReader reader;
  // An area that fails to open still yields a result, with read false.
  if (!reader.Open(area.directory, area.listing, found.error)) return found;
  found.read = true;
  // Moving entry out is harmless: NextFound assigns it afresh before each true return.
  for (AreaEntry entry; reader.NextFound(entry, finds);) found.rows.push_back(std::move(entry));
  return found;
}

}  // namespace

void SearchAreas(const std::vector<SearchedArea>& areas, const AreaReader::Finds& finds,
                 const std::function<void(std::size_t index, AreaFound& found)>& take,
                 unsigned threads) {
  ReadAreas<AreaFound>(
      areas.size(), threads, [&](std::size_t index) { return SearchOne(areas[index], finds); },
      take);
}

}  // namespace quibe::terminal
