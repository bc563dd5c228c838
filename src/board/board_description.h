#pragma once

#include <string>
#include <string_view>

namespace quibe::board {

// Parses a board description (see description_parser.h) and writes FGROUPS.PB and
// FILECFG.PRO into directory, each under a temporary name first and then renamed, so no
// partial file ever appears. On bad input returns false with error "SOURCE:LINE: message"
// (sourceName standing for SOURCE) and writes nothing; when a file cannot be written,
// returns false with "PATH: message".
bool BuildBoardFiles(std::string_view description, const std::string& sourceName,
                     const std::string& directory, std::string& error);

}  // namespace quibe::board
