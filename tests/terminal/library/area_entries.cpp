/*
 * Drains an AreaReader into a vector, so tests can index and compare an area's rows.
 */
#include "tests/terminal/library/area_entries.h"

#include <utility>

#include "terminal/library/area_reader.h"

namespace quibe::terminal {

bool LoadAreaFiles(const std::string& directory, const std::string& listingPath,
                   std::vector<AreaEntry>& entries, std::string& error, FileFacts facts) {
  // Cleared before the open, so a failed load leaves no rows from an earlier one.
  entries.clear();
  AreaReader reader;
  if (!reader.Open(directory, listingPath, error, facts)) return false;
  entries.reserve(reader.MostRows());
  for (AreaEntry entry; reader.Next(entry);) entries.push_back(std::move(entry));
  return true;
}

}  // namespace quibe::terminal
