#pragma once

#include "actions/action_context.h"
#include "catalogue/catalogue_list.h"
#include "driver/activity_file.h"
#include "driver/module_settings.h"
#include "driver/option_scanner.h"
#include "driver/run_options.h"
#include "support/memory_source.h"
#include "support/settings_file.h"

namespace quibe {

// Every module-wide value of one run. The main function owns one; nothing outlives the run.
struct ModuleContext : ActionContext {
  explicit ModuleContext(Host& h) : ActionContext(h) {}
  OptionScanner scanner;
  RunOptions options;
  SettingsFile settingsFile;
  ActivityFile activity;
  MemorySource memory;
  char settingsPath[PathSize] = "";
  char helpPath[PathSize] = "";
  CatalogueList* groups = nullptr;
  CatalogueList* areas = nullptr;
};

}  // namespace quibe
