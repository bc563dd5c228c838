#pragma once

#include <string>

#include "board/imported_board.h"
#include "board/synchronet_base_export.h"

namespace quibe::board {

// What quibe-catalog import did: the board built, or why not.
struct ImportOutcome {
  enum class Status { Done, CannotRead, BadInput, CannotWrite } status = Status::Done;
  std::string error;
};

// How an import reads what lies outside the configuration.
struct ImportOptions {
  // Synchronet: its jsexec that exports the file base's descriptions (empty: the one in
  // Synchronet's exec folder), and whether to read them at all.
  std::string jsexec;
  bool descriptions = true;
  ExportLimits limits;
};

// Reads the BBS's own file-area configuration and builds the board from it:
//   synchronet  SOURCE is ctrl/file.ini (or the ctrl folder); ctrl/main.ini is read for the
//               data and exec folders when it is there; the file base's descriptions are
//               read through jsexec (ReadSynchronetDescriptions)
//   enigma      SOURCE is config.hjson, its includes beside it
//   mystic      SOURCE is Mystic's data folder with groups_f.dat and fbases.dat
// kind is none of these, or the source holds no file area that can be imported: BadInput.
ImportOutcome ReadBbsConfiguration(const std::string& kind, const std::string& source,
                                   BoardImport& board, const ImportOptions& options = {});

// Numbers the areas as the board already in directory numbered them (BoardImport::
// KeepNumbers), when one is there. False with "PATH: message" in error when that board has
// area codes but cannot be read whole: numbering afresh would move the sysop's areas.
bool KeepEarlierNumbers(const std::string& directory, BoardImport& board, std::string& error);

}  // namespace quibe::board
