#pragma once

#include <string>
#include <string_view>

#include "board/imported_board.h"

namespace quibe::board {

// Builds the board from Synchronet's ctrl/file.ini (fileIni its text, ctrlDirectory the
// folder it lies in, mainIni the text of ctrl/main.ini or empty): each [lib:NAME] a group
// named by its description, each [dir:LIB:CODE] an area of its library's group, its
// description as the name, its path as the area's files (an empty path is the directory's
// code, a relative one lies under the library's parent_path or else under the data
// directory's "dirs"), its internal code (the library's code_prefix and the code, in lower
// case) as its code, and the library's and its own ars and download_ars as its access
// (MapSynchronetArs). A directory of a library that file.ini does not hold is left out and
// noted. False with "LINE: message" when the text cannot be read as an ini file.
// execDirectory, when given, is set to Synchronet's exec folder (main.ini's [dir] exec,
// by default the exec folder beside ctrl), where its jsexec lies.
bool ImportSynchronet(std::string_view fileIni, std::string_view mainIni,
                      const std::string& ctrlDirectory, BoardImport& board, std::string& error,
                      std::string* execDirectory = nullptr);

}  // namespace quibe::board
