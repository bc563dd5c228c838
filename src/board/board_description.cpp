/*
 * Chains the parser and the writer through one set of records; the && keeps the writer from
 * touching the directory when parsing fails.
 */
#include "board/board_description.h"

#include "board/board_files.h"
#include "board/description_parser.h"

namespace quibe::board {

bool BuildBoardFiles(std::string_view description, const std::string& sourceName,
                     const std::string& directory, std::string& error) {
  BoardRecords records;
  return ParseDescription(description, sourceName, records, error) &&
         WriteBoardFiles(directory, records, error);
}

}  // namespace quibe::board
