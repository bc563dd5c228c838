#pragma once

#include <cstdint>

#include "actions/action_context.h"
#include "catalogue/catalogue_list.h"

namespace quibe {

// The S hotkey: asks the search mode, then runs the area search or hands a file-name or
// keyword search to the host.
void SearchFiles(ActionContext& context, CatalogueList* list, const CatalogueEntry& chosen,
                 std::int16_t groupFilter);

// Walks the areas that pass the filter whose row text holds the caller's search text, one at
// a time, letting the caller tag or untag each.
void SearchAreas(ActionContext& context, CatalogueList* list, std::int16_t groupFilter);

// Where pattern first occurs in text, without regard to the case of A to Z; nullptr if not.
const char* FindNoCase(const char* text, const char* pattern);

}  // namespace quibe
