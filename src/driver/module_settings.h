#pragma once

#include <cstddef>

#include "actions/menu_action.h"
#include "catalogue/color_settings.h"
#include "host/host.h"
#include "support/settings_file.h"

namespace quibe {

inline constexpr std::size_t PathSize = 80;  // paths hold at most 79 characters

// destination = source with extension (dot included) in place of its own: a last dot with at
// most four characters from it, and no separator after it, is replaced; otherwise the
// extension is appended. A result longer than 79 characters is cut. Returns destination.
char* BuildModuleFileName(char (&destination)[PathSize], const char* source,
                          const char* extension);

// Fills the six actions and the colours from the settings file; every setting keeps its
// default when the file or its key is missing.
void ReadSettings(Host& host, SettingsFile& file, const char* path, ActionSettings& actions,
                  ColorSettings& colors);

}  // namespace quibe
