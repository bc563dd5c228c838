/*
 * Tests entries against a group filter and walks a list to those that pass; the step function sets
 * the direction, and its nullptr ends the walk.
 */
#include "catalogue/group_filter.h"

namespace quibe {

bool PassesFilter(const CatalogueEntry& entry, std::int16_t groupFilter) {
  if (groupFilter == AllAreas || (entry.flags & AllGroups) != 0) return true;
  for (std::uint8_t group : entry.groups) {
    if (group == groupFilter) return true;
  }
  return false;
}

CatalogueEntry* NextMatch(CatalogueEntry* entry, std::int16_t groupFilter, CatalogueStep step) {
  // Steps before testing, so passing in the last match yields the one after it.
  for (CatalogueEntry* next = step(entry); next != nullptr; next = step(next)) {
    if (PassesFilter(*next, groupFilter)) return next;
  }
  return nullptr;
}

CatalogueEntry* ThisOrNextMatch(CatalogueEntry* entry, std::int16_t groupFilter,
                                CatalogueStep step) {
  if (entry == nullptr) return nullptr;
  if (PassesFilter(*entry, groupFilter)) return entry;
  return NextMatch(entry, groupFilter, step);
}

}  // namespace quibe
