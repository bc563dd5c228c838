/*
 * Collects groups and areas taken from another BBS's configuration into one set of board records
 * and passes that set to the file writer. Adding a record cuts its name to the field, turns its
 * MappedAccess into a level and flags, and leaves a note for what was lost; the record's place in
 * its vector then serves as its number. Areas refer to groups by those numbers, and the row marks
 * are set afterwards through the number AddArea returned. A requirement that could not be mapped
 * closes the record but keeps it, so later numbers do not shift.
 */
#include "board/imported_board.h"

#include <algorithm>

#include "board/access_letters.h"
#include "board/board_files.h"
#include "board/record_layout.h"

namespace quibe::board {

namespace {

// The areas' group numbers are a byte each in FILECFG.PRO.
constexpr int LastAreaGroup = 255;

std::string Cut(std::string_view name, std::size_t longest) {
  return std::string(name.substr(0, std::min(name.size(), longest)));
}

}  // namespace

MappedAccess BothRequired(const MappedAccess& outer, const MappedAccess& inner) {
  MappedAccess both;
  both.mapped = outer.mapped && inner.mapped;
  // The outer reason wins when both are unmapped. The level and flags merged below then have no
  // effect, since Apply discards them for an unmapped access.
  both.why = !outer.mapped ? outer.why : inner.why;
  // Levels 20 and 50 give 50: a caller who reaches the higher one passes both checks.
  both.level = std::max(outer.level, inner.level);
  both.requiredFlags = outer.requiredFlags | inner.requiredFlags;
  both.forbiddenFlags = outer.forbiddenFlags | inner.forbiddenFlags;
  return both;
}

void BoardImport::Apply(const MappedAccess& access, std::string_view label, std::uint16_t& level,
                        std::uint32_t& required, std::uint32_t& forbidden) {
  if (!access.mapped) {
    level = SysopOnlyLevel;
    required = forbidden = 0;
    Note(std::string(label) + ": " + access.why + ": made sysop-only (level 65535)");
    return;
  }
  level = access.level;
  required = access.requiredFlags;
  forbidden = access.forbiddenFlags;
}

int BoardImport::AddGroup(std::string_view name, const MappedAccess& access,
                          std::string_view label) {
  GroupFields group;
  group.name = Cut(name, LongestGroupName);
  if (group.name.size() < name.size()) {
    Note(std::string(label) + ": the name is cut to " + std::to_string(LongestGroupName) +
         " characters");
  }
  if (group.name.empty()) group.name = std::string(label);  // an empty name would be a gap
  Apply(access, label, group.level, group.requiredFlags, group.forbiddenFlags);
  records_.groups.push_back(std::move(group));
  return static_cast<int>(records_.groups.size());
}

int BoardImport::AddArea(const std::vector<int>& groups, std::string_view name,
                         const MappedAccess& access, std::string_view files, std::string_view code,
                         std::string_view label) {
  // Tested before anything is stored, so an area left out has no library or code entry either.
  if (records_.areas.size() >= static_cast<std::size_t>(LastRecordNumber)) {
    Note(std::string(label) + ": left out, the board holds " + std::to_string(LastRecordNumber) +
         " areas at most");
    return 0;
  }
  AreaFields area;
  area.name = Cut(name, LongestAreaName);
  if (area.name.size() < name.size()) {
    Note(std::string(label) + ": the name is cut to " + std::to_string(LongestAreaName) +
         " characters");
  }
  if (area.name.empty()) area.name = std::string(label);
  Apply(access, label, area.level, area.requiredFlags, area.forbiddenFlags);
  if (groups.empty()) area.allGroups = 1;
  // Runs after Apply so that a group that does not fit can override the mapped level. With groups
  // {3, 300}, slot 0 keeps 3, then 300 does not fit a byte and the area is closed instead of
  // quietly losing a group.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i >= area.groups.size() || groups[i] < 1 || groups[i] > LastAreaGroup) {
      area.level = SysopOnlyLevel;
      area.requiredFlags = area.forbiddenFlags = 0;
      Note(std::string(label) +
           ": an area belongs to at most four groups numbered 1 to 255: "
           "made sysop-only (level 65535)");
      break;
    }
    area.groups[i] = static_cast<std::uint8_t>(groups[i]);
  }
  records_.areas.push_back(std::move(area));
  // Taken after the push, so it counts from 1 and matches the record just added; libraries and
  // codes are keyed by it.
  const int number = static_cast<int>(records_.areas.size());
  std::string why;
  if (!files.empty() && CheckLibraryPath(files, why)) {
    records_.libraries[number].files = std::string(files);
  } else if (!files.empty()) {
    Note(std::string(label) + ": its directory is left out: " + why);
  }
  if (IsAreaCode(code)) {
    records_.codes[number] = std::string(code);
  } else {
    Note(std::string(label) + ": its code '" + std::string(code) +
         "' cannot stand in a list of codes (blanks, '=' or over 64 characters): none kept");
  }
  return number;
}

void BoardImport::MarkArea(int number, bool cdRom, bool markF) {
  // Also swallows the 0 that AddArea returns for a full board, so callers can pass its result on
  // unchecked.
  if (number < 1 || static_cast<std::size_t>(number) > records_.areas.size()) return;
  AreaFields& area = records_.areas[static_cast<std::size_t>(number) - 1];
  area.cdRom = cdRom ? 1 : 0;
  area.markF = markF ? 1 : 0;
}

bool WriteImportedBoard(const std::string& directory, const BoardImport& board,
                        std::string& error) {
  return WriteBoardFiles(directory, board.Records(), error);
}

}  // namespace quibe::board
