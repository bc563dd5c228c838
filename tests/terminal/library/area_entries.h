#pragma once

// An area read whole into the rows the screens are given, for the tests of what a list of it
// holds: the same rows AreaReader hands out one at a time.
#include <string>
#include <vector>

#include "terminal/library/area_directory.h"
#include "terminal/library/area_files.h"

namespace quibe::terminal {

// False with error set when the directory cannot be read.
bool LoadAreaFiles(const std::string& directory, const std::string& listingPath,
                   std::vector<AreaEntry>& entries, std::string& error,
                   FileFacts facts = FileFacts::WhenShown);

}  // namespace quibe::terminal
