/*
 * Turns a loaded board into the text of a board description, building one string from front to
 * back: groups first, then areas, each list followed by a note on leftover bytes, and a library
 * error last. DescribeBoard walks the records in order and the small helpers format or append its
 * pieces. A record's number is its index plus one, so an unnamed record can be skipped without
 * shifting those after it.
 */
#include "board/description_writer.h"

#include <string_view>

#include "board/access_letters.h"
#include "board/name_text.h"

namespace quibe::board {

namespace {

std::string YesNo(std::uint8_t mark) { return mark != 0 ? "yes" : "no"; }

// The group numbers up to the last one that is not 0, so that each keeps its place.
std::string GroupList(const std::array<std::uint8_t, 4>& groups) {
  // {3, 0, 5, 0} gives used = 3 and the text "3 0 5": the inner 0 stays, the trailing one goes.
  // Four zeros give "-".
  std::size_t used = groups.size();
  while (used > 0 && groups[used - 1] == 0) --used;
  if (used == 0) return "-";
  std::string text;
  for (std::size_t i = 0; i < used; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(groups[i]);
  }
  return text;
}

void Key(std::string& out, std::string_view key, const std::string& value) {
  out.append(key).append(" = ").append(value).append("\n");
}

// The leading ";" makes this a comment line, which the parser passes over.
void Tail(std::string& out, std::size_t tailBytes, const std::string& file) {
  if (tailBytes == 0) return;
  out += "; " + std::to_string(tailBytes) + " bytes after the last whole record of " + file +
         " are left out\n\n";
}

// A gap is implied only by a later section's higher number, so an empty last record needs a
// section of its own: with five groups and the fifth empty, "[group 5]" is written and reads back
// as an empty slot.
void EmptyLast(std::string& out, const char* kind, std::size_t number) {
  out += "; an empty slot, so that the file keeps its length\n[" + std::string(kind) + " " +
         std::to_string(number) + "]\n\n";
}

}  // namespace

std::string DescribeBoard(const LoadedBoard& board) {
  std::string out = "; quibe-catalog board description\n\n";
  const auto& groups = board.records.groups;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupFields& group = groups[i];
    if (group.name.empty()) {
      if (i + 1 == groups.size()) EmptyLast(out, "group", i + 1);
      continue;
    }
    out += "[group " + std::to_string(i + 1) + "]\n";
    Key(out, "name", NameForDescription(group.name));
    Key(out, "level", std::to_string(group.level));
    Key(out, "required", FlagLetters(group.requiredFlags));
    Key(out, "forbidden", FlagLetters(group.forbiddenFlags));
    out += "\n";
  }
  Tail(out, board.groupTailBytes, board.groupFile);

  const auto& areas = board.records.areas;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AreaFields& area = areas[i];
    if (area.name.empty()) {
      if (i + 1 == areas.size()) EmptyLast(out, "area", i + 1);
      continue;
    }
    out += "[area " + std::to_string(i + 1) + "]\n";
    Key(out, "name", NameForDescription(area.name));
    Key(out, "level", std::to_string(area.level));
    Key(out, "required", FlagLetters(area.requiredFlags));
    Key(out, "forbidden", FlagLetters(area.forbiddenFlags));
    Key(out, "markF", YesNo(area.markF));
    Key(out, "markN", YesNo(area.markN));
    Key(out, "medium", area.cdRom != 0 ? "CDR" : "HDD");
    Key(out, "groups", GroupList(area.groups));
    Key(out, "allGroups", YesNo(area.allGroups));
    // Libraries and codes are keyed by area number, counted from 1, hence i + 1. An area without
    // an entry gets none of these lines.
    if (const auto library = board.records.libraries.find(static_cast<int>(i + 1));
        library != board.records.libraries.end()) {
      Key(out, "files", library->second.files);
      if (!library->second.listing.empty()) Key(out, "listing", library->second.listing);
      Key(out, "uploads", library->second.uploads ? "yes" : "no");
    }
    if (const auto code = board.records.codes.find(static_cast<int>(i + 1));
        code != board.records.codes.end()) {
      Key(out, "code", code->second);
    }
    out += "\n";
  }
  Tail(out, board.areaTailBytes, board.areaFile);
  if (!board.libraryError.empty()) out += "; " + board.libraryError + ": left out\n";
  return out;
}

}  // namespace quibe::board
