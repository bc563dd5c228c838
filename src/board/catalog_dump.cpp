/*
 * Renders a loaded board as text. The records become rows of strings first, and one routine then
 * measures and lines up the columns for all the tables. The group and area tables always appear,
 * even without rows; the host file's areas, the area codes and the read error follow when there
 * are any. Names and paths go through NameForTable on their way into a row.
 */
#include "board/catalog_dump.h"

#include <algorithm>
#include <vector>

#include "board/access_letters.h"
#include "board/name_text.h"

namespace quibe::board {

namespace {

using Row = std::vector<std::string>;

// Lines up the columns under the heading: the number and the level to the right, the rest
// to the left; the last column, the name, is not padded. A row of one cell after the number
// (an empty slot) is written as it is.
std::string Table(const Row& heading, const std::vector<Row>& rows) {
  std::vector<std::size_t> widths(heading.size());
  for (std::size_t i = 0; i < heading.size(); ++i) widths[i] = heading[i].size();
  for (const Row& row : rows) {
    // Empty-slot rows do not count for the widths: the 12 characters of "(empty slot)" would
    // otherwise stretch the Level column, which needs 5.
    if (row.size() != heading.size()) continue;
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  const auto line = [&widths](const Row& row, bool alignNumbers) {
    std::string text;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // A cell of an empty-slot row can be wider than its column. The sizes are unsigned, so 5 -
      // 12 would wrap to a huge pad; such a cell gets none.
      const std::size_t pad = widths[i] > row[i].size() ? widths[i] - row[i].size() : 0;
      if (i > 0) text += "  ";
      // In data rows the first two columns are padded in front, whatever they hold: with a width
      // of 2, "7" becomes " 7". This covers Uploads and Code in the smaller tables as well as
      // Level.
      if (alignNumbers && i < 2) text.append(pad, ' ');
      text += row[i];
      // Other cells are padded behind, except the last of a row, so those lines do not end in
      // blanks.
      if (!(alignNumbers && i < 2) && i + 1 < row.size()) text.append(pad, ' ');
    }
    return text + "\n";
  };
  // The heading is set to the left throughout, also above columns whose values stand to the right.
  std::string out = line(heading, false);
  for (const Row& row : rows) out += line(row, true);
  return out;
}

std::string Mark(std::uint8_t byte, const char* shown) { return byte != 0 ? shown : "-"; }

std::string Groups(const std::array<std::uint8_t, 4>& groups) {
  // Zeros at the end are dropped but those in between are kept, so the positions stay readable: 3,
  // 0, 5, 0 prints as "3,0,5", and four zeros as "-".
  std::size_t used = groups.size();
  while (used > 0 && groups[used - 1] == 0) --used;
  if (used == 0) return "-";
  std::string text;
  for (std::size_t i = 0; i < used; ++i) text += (i > 0 ? "," : "") + std::to_string(groups[i]);
  return text;
}

std::string Heading(const std::string& file, std::size_t count, std::size_t tailBytes) {
  std::string heading = file + ": " + std::to_string(count) + (count == 1 ? " record" : " records");
  if (tailBytes > 0)
    heading += ", and " + std::to_string(tailBytes) + " bytes after the last one, not read";
  return heading + "\n";
}

}  // namespace

std::string DumpTables(const LoadedBoard& board) {
  const Row groupHeading{"No", "Level", "Required", "Forbidden", "Name"};
  std::vector<Row> groups;
  for (std::size_t i = 0; i < board.records.groups.size(); ++i) {
    const GroupFields& group = board.records.groups[i];
    // The name alone decides. A slot without one is shown as empty even if its level or flags are
    // set.
    if (group.name.empty()) {
      // Two cells instead of the full row mark this for Table, which leaves such rows out of its
      // widths. The number is the index plus one, as records count from 1.
      groups.push_back({std::to_string(i + 1), "(empty slot)"});
      continue;
    }
    groups.push_back({std::to_string(i + 1), std::to_string(group.level),
                      FlagLetters(group.requiredFlags), FlagLetters(group.forbiddenFlags),
                      NameForTable(group.name)});
  }

  const Row areaHeading{"No", "Level",  "Required", "Forbidden", "F",
                        "N",  "Medium", "Groups",   "All",       "Name"};
  std::vector<Row> areas;
  for (std::size_t i = 0; i < board.records.areas.size(); ++i) {
    const AreaFields& area = board.records.areas[i];
    if (area.name.empty()) {
      areas.push_back({std::to_string(i + 1), "(empty slot)"});
      continue;
    }
    areas.push_back({std::to_string(i + 1), std::to_string(area.level),
                     FlagLetters(area.requiredFlags), FlagLetters(area.forbiddenFlags),
                     Mark(area.markF, "F"), Mark(area.markN, "N"), area.cdRom != 0 ? "CDR" : "HDD",
                     Groups(area.groups), Mark(area.allGroups, "all"), NameForTable(area.name)});
  }

  // The titles use the file names as found in the directory, so their case is that on disk.
  std::string out = Heading(board.groupFile, board.records.groups.size(), board.groupTailBytes) +
                    Table(groupHeading, groups) + "\n" +
                    Heading(board.areaFile, board.records.areas.size(), board.areaTailBytes) +
                    Table(areaHeading, areas);
  // The host file's areas, when the board has one.
  if (!board.records.libraries.empty()) {
    const Row libraryHeading{"No", "Uploads", "Files", "Listing"};
    std::vector<Row> libraries;
    // The map gives the areas in rising order of number. They are listed as the host file has
    // them, without a check that the area table holds such a record.
    for (const auto& [number, library] : board.records.libraries) {
      libraries.push_back({std::to_string(number), library.uploads ? "yes" : "no",
                           NameForTable(library.files),
                           library.listing.empty() ? "FILES.BBS" : NameForTable(library.listing)});
    }
    out += "\n" + std::string(LibraryFileName) + ": " + std::to_string(libraries.size()) +
           (libraries.size() == 1 ? " area" : " areas") + " with files\n" +
           Table(libraryHeading, libraries);
  }
  if (!board.records.codes.empty()) {
    std::vector<Row> codes;
    for (const auto& [number, code] : board.records.codes) {
      // Codes go in as they are: ParseAreaCodes admits printable ASCII without blanks, which
      // cannot upset a table.
      codes.push_back({std::to_string(number), code});
    }
    out += "\n" + std::string(AreaCodeFileName) + ": " + std::to_string(codes.size()) +
           (codes.size() == 1 ? " area code" : " area codes") + "\n" +
           Table(Row{"No", "Code"}, codes);
  }
  // Comes after the tables, since a board with a faulty optional file is still shown.
  if (!board.libraryError.empty()) out += "\n" + board.libraryError + "\n";
  return out;
}

}  // namespace quibe::board
