#pragma once

#include <cstddef>
#include <cstdint>

#include "actions/action_context.h"
#include "catalogue/catalogue_list.h"

namespace quibe {

inline constexpr std::size_t ListDataSize = 256;

// Enter in the area list: lists the chosen area's files, or works through the tagged areas of
// the whole list, asking before each one after the first.
void ListFiles(ActionContext& context, CatalogueList* list, CatalogueEntry& chosen);

// area itself when tagged, else the next tagged area after it in list order; nullptr if none.
CatalogueEntry* NextTagged(CatalogueEntry* area);

// The list action's data text for one area.
void BuildListData(const ActionContext& context, char (&buffer)[ListDataSize],
                   std::uint16_t number);

}  // namespace quibe
