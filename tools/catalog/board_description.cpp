/*
 * Turns description text into board files in one call: the parsed records go to the writer only if
 * parsing succeeds, otherwise error explains the failure.
 */
#include "catalog/board_description.h"

#include "catalog/board_files.h"
#include "catalog/description_parser.h"

namespace quibe::catalog {

bool BuildBoardFiles(std::string_view description, const std::string& sourceName,
                     const std::string& directory, std::string& error) {
  BoardRecords records;
  return ParseDescription(description, sourceName, records, error) &&
         WriteBoardFiles(directory, records, error);
}

}  // namespace quibe::catalog
