#pragma once

#include "catalogue/catalogue_entry.h"
#include "support/linked_list.h"

namespace quibe {

using CatalogueList = LinkedList<CatalogueEntry>;
using CatalogueStep = CatalogueEntry* (*)(CatalogueEntry*);

// The two directions of a walk over a catalogue list.
inline constexpr CatalogueStep Forward = &ListNext<CatalogueEntry>;
inline constexpr CatalogueStep Backward = &ListPrev<CatalogueEntry>;

}  // namespace quibe
