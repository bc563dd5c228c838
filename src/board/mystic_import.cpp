/*
 * Walks two files of fixed-size Mystic records and feeds each whole record to a BoardImport.
 * Strings and numbers are picked out by byte offset, the ACS goes through MapMysticAcs, and the
 * outcome is added as a group or an area. Numbers come from a record's place in its file, so a Zn
 * in a base's ACS meets board group n as long as the board held no groups beforehand.
 */
#include "board/mystic_import.h"

#include <algorithm>

#include "board/mystic_access.h"

namespace quibe::board {

namespace {

using namespace mystic_layout;

// A Pascal string of at most capacity characters at offset of record; a length byte past the
// capacity (a damaged record) is read as the capacity.
std::string PascalString(std::string_view record, std::size_t offset, std::size_t capacity) {
  // Without the unsigned cast, a length byte of 128 or more could turn negative and then huge. A
  // byte of 200 in a 30-character field reads 30 characters.
  const std::size_t length =
      std::min<std::size_t>(static_cast<unsigned char>(record[offset]), capacity);
  return std::string(record.substr(offset + 1, length));
}

// Lowest byte first: 06 00 00 00 gives 6, which has both the slow-media bit (2) and the free-files
// bit (4) set.
std::uint32_t LongInt(std::string_view record, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[offset + i])) << (8 * i);
  }
  return value;
}

// Reports the tail only; the loops' own bounds skip it. A groups file of 130 bytes holds two
// records of 63 and a tail of 4.
void NoteTail(std::string_view file, std::size_t recordSize, const char* name, BoardImport& board) {
  if (file.size() % recordSize != 0) {
    board.Note(std::string(name) + ": " + std::to_string(file.size() % recordSize) +
               " bytes after the last whole record are left out");
  }
}

}  // namespace

void ImportMystic(std::string_view groupsFile, std::string_view basesFile, BoardImport& board) {
  NoteTail(groupsFile, GroupRecordSize, "groups_f.dat", board);
  NoteTail(basesFile, BaseRecordSize, "fbases.dat", board);
  for (std::size_t at = 0; at + GroupRecordSize <= groupsFile.size(); at += GroupRecordSize) {
    const std::string_view record = groupsFile.substr(at, GroupRecordSize);
    const std::string label = "file group " + std::to_string(at / GroupRecordSize + 1);
    MysticAccess mapped = MapMysticAcs(PascalString(record, GroupAcsAt, GroupAcsSize));
    // Area records have group slots but group records have none, so ignoring the Zn would open the
    // group too widely.
    if (mapped.access.mapped && !mapped.groups.empty()) {
      mapped.access.mapped = false;
      mapped.access.why = "its ACS names a file group, which a group cannot require";
    }
    // Tested only while the access is still mapped, so an earlier reason is not overwritten.
    if (mapped.access.mapped && record[GroupHiddenAt] != 0) {
      mapped.access.mapped = false;
      mapped.access.why = "it is hidden from Mystic's group list";
    }
    board.AddGroup(PascalString(record, GroupNameAt, GroupNameSize), mapped.access, label);
  }
  for (std::size_t at = 0; at + BaseRecordSize <= basesFile.size(); at += BaseRecordSize) {
    const std::string_view record = basesFile.substr(at, BaseRecordSize);
    // The base at byte 495 is number 2. The index word stored in the record is not consulted.
    const std::string number = std::to_string(at / BaseRecordSize + 1);
    const std::string label = "file base " + number;
    const MysticAccess mapped = MapMysticAcs(PascalString(record, BaseListAcsAt, BaseAcsSize));
    std::string path = PascalString(record, BasePathAt, BasePathSize);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    const int area = board.AddArea(mapped.access.mapped ? mapped.groups : std::vector<int>{},
                                   PascalString(record, BaseNameAt, BaseNameSize), mapped.access,
                                   path, number, label);
    const std::uint32_t flags = LongInt(record, BaseFlagsAt);
    board.MarkArea(area, (flags & BaseSlowMedia) != 0, (flags & BaseFreeFiles) != 0);
  }
}

}  // namespace quibe::board
