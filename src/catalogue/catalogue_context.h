#pragma once

#include "catalogue/color_settings.h"
#include "host/host.h"

namespace quibe {

// The module-wide values that the catalogue reads. Each layer above extends this record
// with its own values; the driver owns one complete record per run.
struct CatalogueContext {
  explicit CatalogueContext(Host& h) : host(h) {}
  Host& host;
  ColorSettings colors;
  char systemPath[80] = "";  // copy of the host's system directory, at most 79 characters
};

}  // namespace quibe
