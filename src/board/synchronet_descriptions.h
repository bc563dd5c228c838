#pragma once

#include <string>

#include "board/imported_board.h"
#include "board/synchronet_base_export.h"

namespace quibe::board {

// Gives each imported area whose directory has a file base in Synchronet a listing of its
// own, made from that base (ExportSynchronetBase, then SynchronetListing), in Quibe's board
// folder: Synchronet 3 writes no FILES.BBS, and its directories are its own. An area whose
// directory has no base yet, or whose base Synchronet could not read, keeps its folder's
// FILES.BBS. What stops the reading (no jsexec, a failed run, an export that cannot be
// read) is noted, and then every area keeps its folder's FILES.BBS, as with no base at all.
void ReadSynchronetDescriptions(const std::string& jsexec, const std::string& ctrl,
                                const ExportLimits& limits, BoardImport& board);

}  // namespace quibe::board
