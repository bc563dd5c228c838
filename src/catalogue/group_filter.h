#pragma once

#include <cstdint>

#include "catalogue/catalogue_list.h"

namespace quibe {

inline constexpr std::int16_t AllAreas = -1;  // the group filter that every entry passes

// Whether entry passes the group filter: -1 passes all; otherwise AllGroups or one of the
// entry's four groups equal to the filter.
bool PassesFilter(const CatalogueEntry& entry, std::int16_t groupFilter);

// The nearest entry after entry in the direction that passes the filter, or nullptr. The
// given entry itself is never returned.
CatalogueEntry* NextMatch(CatalogueEntry* entry, std::int16_t groupFilter, CatalogueStep step);

// nullptr for nullptr; entry itself when it passes; otherwise NextMatch from it.
CatalogueEntry* ThisOrNextMatch(CatalogueEntry* entry, std::int16_t groupFilter,
                                CatalogueStep step);

}  // namespace quibe
