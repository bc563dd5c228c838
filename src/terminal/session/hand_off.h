#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/area_codes.h"
#include "terminal/files/result_file.h"

namespace quibe::terminal {

// Thrown by the host when the module calls a menu function that is handed back to the BBS
// (--handoff). It unwinds through the module like CallerGone, so the module's end sequence
// runs, and the session ends with the request in the result file.
struct HandedOff {};

// The request as the result file carries it: the areas the data text names (ReadAreaWords:
// "+N" and bare numbers, each once in their order, or "*" for every area) in the board's own
// numbers and in the BBS's codes ("-" for an area that has none). An upload whose data names
// no area is for the caller's current area (0: none), which it then names.
HandOffFields ComposeHandOff(std::int16_t function, std::string_view data,
                             const board::AreaCodes& codes, int currentArea = 0);

// The board's area-code map (AREACODE.TXT in the system directory, whatever its case);
// empty when there is none or it cannot be read (a FIFO or a device is none). Of a map
// longer than 4 MiB only the lines in its first 4 MiB count.
board::AreaCodes ReadAreaCodes(const std::string& systemDirectory);

}  // namespace quibe::terminal
