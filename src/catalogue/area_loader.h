#pragma once

#include <cstdint>

#include "catalogue/catalogue_context.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/record_layout.h"

namespace quibe {

inline constexpr unsigned AreaRecordSize = area_layout::RecordSize;  // one record of FILECFG.PRO

// Appends every area of FILECFG.PRO in the system directory that the caller may see, of
// every group, in file order. -1 when the file cannot be opened or a row cannot be added; 0 or
// more on success.
std::int16_t LoadAreas(CatalogueContext& context, CatalogueList* list);

}  // namespace quibe
