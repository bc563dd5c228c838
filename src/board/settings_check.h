#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/board_check.h"

namespace quibe::board {

// Checks the module's settings (QUIBE.INI, the text of the file at path) as the module reads
// them: sections and keys it knows, numbers where it reads numbers, menu functions from 1 to
// 32767, and colours that show the text.
void CheckModuleSettings(std::string_view text, const std::string& path,
                         std::vector<Finding>& findings);

}  // namespace quibe::board
