#pragma once

#include <string>

#include "board/board_records.h"

namespace quibe::board {

// The whole of a file; false with "PATH: message" in error when it cannot be read (a
// directory, say).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// The name of the entry of directory that equals fileName without regard to case, chosen
// as common::FindIgnoringCase chooses it (the exact name, else the first in byte order, as
// the program does), or fileName itself when there is none.
std::string BoardFileName(const std::string& directory, const std::string& fileName);

// Reads FGROUPS.PB and FILECFG.PRO of directory, whatever the case of their names, and the
// host file QUIBELIB.INI when there is one (a host file that cannot be read is left out,
// with libraryError saying why). Returns false with "PATH: message" in error when either
// board file cannot be read.
bool ReadBoardFiles(const std::string& directory, LoadedBoard& board, std::string& error);

// Writes both files into directory (created when missing), and the host file when an area
// is set up with files (an old host file is removed when none is). Each is written under a
// temporary name and then renamed over its final one, so no half-written file appears; an
// existing file keeps its name's case. Returns false with "PATH: message" in error when
// either cannot be written; the temporary files are then removed.
bool WriteBoardFiles(const std::string& directory, const BoardRecords& records, std::string& error);

// Writes one more file of the board into directory (created when missing) the same way:
// under a temporary name, then renamed over name (an existing file's case kept).
bool WriteBoardFile(const std::string& directory, const std::string& name, const std::string& bytes,
                    std::string& error);

}  // namespace quibe::board
