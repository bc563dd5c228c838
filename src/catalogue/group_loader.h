#pragma once

#include <cstdint>

#include "catalogue/catalogue_context.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/record_layout.h"

namespace quibe {

inline constexpr unsigned GroupRecordSize = group_layout::RecordSize;  // one record of FGROUPS.PB

// Appends every group of FGROUPS.PB in the system directory that the caller may see, in file
// order. -1 when the file cannot be opened or a row cannot be added; 0 or more on success.
std::int16_t LoadGroups(CatalogueContext& context, CatalogueList* list);

}  // namespace quibe
