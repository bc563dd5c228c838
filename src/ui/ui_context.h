#pragma once

#include <cstdint>

#include "catalogue/catalogue_context.h"
#include "catalogue/catalogue_entry.h"
#include "ui/key_queue.h"
#include "ui/tick_timer.h"

namespace quibe {

// Where the caller left a list: shared by every run of the navigator.
struct SavedPosition {
  CatalogueEntry* top = nullptr;
  CatalogueEntry* current = nullptr;
  int row = 3;
};

// The module-wide values of the terminal user interface.
struct UiContext : CatalogueContext {
  explicit UiContext(Host& h) : CatalogueContext(h) {}
  KeyQueue keys;
  TickTimer timer;
  bool pageFull = false;         // the last page drawn filled all 20 rows
  std::int16_t taggedCount = 0;  // the number of tagged entries
  SavedPosition saved;
};

}  // namespace quibe
