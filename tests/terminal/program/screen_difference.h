#pragma once

#include <string>

#include "tests/terminal/program/vterm_screen.h"

namespace quibe::testing {

// Whether a caller could tell the screens apart: empty when every cell shows the same (the
// same character in the same colours and attributes; of a blank only its background) and
// the cursor stands in the same place; else the first difference, for a failure message.
std::string ScreenDifference(const VtermScreen& plain, const VtermScreen& modelled);

}  // namespace quibe::testing
