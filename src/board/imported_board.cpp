/*
 * Gathers the groups and areas an importer hands over into one set of board records, then writes
 * them out with their description listings. What the board format cannot hold is closed, cut or
 * left out with a note, and the import goes on. Groups come first, because an area names its
 * groups by the numbers AddGroup returned; the number from AddArea then keys the area's marks,
 * uploads and listing. KeepNumbers changes the area numbers, so one handed out before it no longer
 * has to fit. WriteImportedBoard comes last and works on a copy of the records.
 */
#include "board/imported_board.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "board/access_letters.h"
#include "board/board_files.h"
#include "board/listing_refresh.h"
#include "board/record_layout.h"

namespace quibe::board {

namespace {

// The areas' group numbers are a byte each in FILECFG.PRO.
constexpr int LastAreaGroup = 255;

std::string Cut(std::string_view name, std::size_t longest) {
  return std::string(name.substr(0, std::min(name.size(), longest)));
}

}  // namespace

// The access of a caller who must pass both tests: the higher level and the flags of both sides,
// so levels 10 and 50 give 50. One side that is not mapped makes the result unmapped, and outer's
// reason is given first.
MappedAccess BothRequired(const MappedAccess& outer, const MappedAccess& inner) {
  MappedAccess both;
  both.mapped = outer.mapped && inner.mapped;
  both.why = !outer.mapped ? outer.why : inner.why;
  both.level = std::max(outer.level, inner.level);
  both.requiredFlags = outer.requiredFlags | inner.requiredFlags;
  both.forbiddenFlags = outer.forbiddenFlags | inner.forbiddenFlags;
  return both;
}

void BoardImport::Apply(const MappedAccess& access, std::string_view label, std::uint16_t& level,
                        std::uint32_t& required, std::uint32_t& forbidden) {
  // An access that could not be mapped closes the record instead of opening it: its level and
  // flags are not used, only its reason, in the note.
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
  // Numbers count from 1 in the order of adding; AddArea takes them in this form.
  return static_cast<int>(records_.groups.size());
}

// Returns the new area's number, or 0 when the board is full. A bad group closes the area, while a
// bad directory or code is only dropped; the area itself stays in all three cases.
int BoardImport::AddArea(const std::vector<int>& groups, std::string_view name,
                         const MappedAccess& access, std::string_view files, std::string_view code,
                         std::string_view label) {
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
  // KeepNumbers takes an area without a name for an unused slot, so the label stands in.
  if (area.name.empty()) area.name = std::string(label);
  Apply(access, label, area.level, area.requiredFlags, area.forbiddenFlags);
  if (groups.empty()) area.allGroups = 1;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The number must be checked before it is narrowed to a byte: 300 would be stored as 44,
    // another group. Groups stored before the bad one stay.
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
  const int number = static_cast<int>(records_.areas.size());
  std::string why;
  if (!files.empty() && CheckLibraryPath(files, why)) {
    // An area has a library entry only if its path passed the check; AllowUploads and SetListing
    // go by that entry.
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
  // This also passes over the 0 that AddArea returns for an area left out.
  if (number < 1 || static_cast<std::size_t>(number) > records_.areas.size()) return;
  AreaFields& area = records_.areas[static_cast<std::size_t>(number) - 1];
  area.cdRom = cdRom ? 1 : 0;
  area.markF = markF ? 1 : 0;
}

bool BoardImport::AllowUploads(int number) {
  const auto library = records_.libraries.find(number);
  if (library == records_.libraries.end()) return false;
  library->second.uploads = true;
  return true;
}

void BoardImport::SetListing(int number, std::string bytes) {
  // Listings are held only for areas with a library entry, which WriteImportedBoard counts on when
  // it looks up the area's directory.
  if (records_.libraries.contains(number)) listings_[number] = std::move(bytes);
}

// Gives areas the numbers they had in the earlier board, matched by code. With a, b, c earlier as
// 1, 2, 3 and c, d, a now, c gets 3, a gets 1, d is new and gets 4, and 2 stays as an empty slot.
void BoardImport::KeepNumbers(const BoardRecords& earlier) {
  // Without earlier codes there is nothing to match by, so the areas keep the order they were
  // added in.
  if (earlier.codes.empty()) return;
  std::map<std::string, int> earlierNumber;
  for (const auto& [number, code] : earlier.codes) earlierNumber.emplace(code, number);
  // The earlier areas that had no code, for this board's areas without one.
  std::vector<int> uncoded;
  for (std::size_t i = 0; i < earlier.areas.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (!earlier.areas[i].name.empty() && !earlier.codes.contains(number)) {
      uncoded.push_back(number);
    }
  }
  std::size_t last =
      std::max(earlier.areas.size(), static_cast<std::size_t>(earlier.codes.rbegin()->first));
  // Where each area goes: its earlier number, else (0) after all the earlier ones.
  std::vector<int> placed(records_.areas.size());
  std::set<int> taken;
  std::size_t nextUncoded = 0;
  for (std::size_t i = 0; i < records_.areas.size(); ++i) {
    const auto code = records_.codes.find(static_cast<int>(i) + 1);
    if (code == records_.codes.end()) {
      // Areas without a code are matched by order alone: the first takes the first earlier number
      // without a code, and so on. Once those run out, the area counts as new.
      if (nextUncoded < uncoded.size()) placed[i] = uncoded[nextUncoded++];
      continue;
    }
    if (const auto number = earlierNumber.find(code->second); number != earlierNumber.end()) {
      placed[i] = number->second;
      taken.insert(number->second);
    }
  }
  for (const auto& [number, code] : earlier.codes) {
    if (!taken.contains(number)) {
      Note("area number " + std::to_string(number) + " (" + code +
           ") is no longer in the BBS: its number is kept empty");
    }
  }
  BoardRecords renumbered;
  std::map<int, std::string> listings;
  renumbered.groups = std::move(records_.groups);
  for (std::size_t i = 0; i < records_.areas.size(); ++i) {
    const int old = static_cast<int>(i) + 1;
    const auto code = records_.codes.find(old);
    const std::string name = code != records_.codes.end() ? code->second : records_.areas[i].name;
    int number = placed[i];
    if (number == 0) {
      if (last >= static_cast<std::size_t>(LastRecordNumber)) {
        Note("area " + name + ": left out, the board holds " + std::to_string(LastRecordNumber) +
             " areas at most");
        continue;
      }
      // Counting on from the highest earlier number keeps a new area out of the slots of removed
      // ones.
      number = static_cast<int>(++last);
      Note("area " + name + " is new since the last import: numbered " + std::to_string(number));
    }
    // Numbers may come in any order, so the list grows to the highest so far, and slots skipped on
    // the way stay empty.
    if (renumbered.areas.size() < static_cast<std::size_t>(number)) {
      renumbered.areas.resize(static_cast<std::size_t>(number));
    }
    renumbered.areas[static_cast<std::size_t>(number) - 1] = std::move(records_.areas[i]);
    if (const auto library = records_.libraries.find(old); library != records_.libraries.end()) {
      renumbered.libraries[number] = std::move(library->second);
    }
    if (code != records_.codes.end()) renumbered.codes[number] = code->second;
    if (const auto listing = listings_.find(old); listing != listings_.end()) {
      listings[number] = std::move(listing->second);
    }
  }
  // The earlier areas' numbers past the last one kept stay too: a number is never reused.
  if (renumbered.areas.size() < last) renumbered.areas.resize(last);
  // Replaced only now, since the loop looks up codes, libraries and listings by their old numbers.
  records_ = std::move(renumbered);
  listings_ = std::move(listings);
}

std::string ListingFileName(int number) { return "FILES" + std::to_string(number) + ".BBS"; }

// Refreshes the listings first and writes the board files last, so a failed listing returns before
// any board file is written. A busy listing is no failure: it is counted in busy and noted, and
// the rest goes on.
bool WriteImportedBoard(const std::string& directory, BoardImport& board,
                        const ListingWaitFor& waitFor, std::size_t& busy, std::string& error) {
  busy = 0;
  BoardRecords records = board.Records();
  std::error_code code;
  std::filesystem::create_directories(directory, code);
  if (code) {
    error = directory + ": cannot create the directory: " + code.message();
    return false;
  }
  const std::filesystem::path absolute = std::filesystem::absolute(directory, code);
  for (const auto& [number, bytes] : board.Listings()) {
    const std::string name = BoardFileName(directory, ListingFileName(number));
    const std::string path = (std::filesystem::path(directory) / name).string();
    const auto tag = board.Codes().find(number);
    const std::string area =
        "area " + (tag != board.Codes().end() ? tag->second : std::to_string(number)) + ": ";
    std::size_t kept = 0;
    const ListingRefresh refresh =
        RefreshListing(path, bytes, records.libraries.at(number).files, waitFor(path), kept, error);
    if (refresh == ListingRefresh::Failed) return false;
    if (refresh == ListingRefresh::Busy) {
      ++busy;
      board.Note(area + error +
                 " (a node placing an upload holds it, or someone else): its "
                 "listing is left as it was; import again to bring it up to date");
    } else if (kept != 0) {
      board.Note(area + std::to_string(kept) +
                 " of its files are not in the file base (uploads through Quibe): they keep "
                 "their descriptions from its earlier listing");
    }
    // A busy listing leaves its message in error; it is already in the note and must not linger
    // into a successful return.
    error.clear();
    // Set for a busy listing too, so the area still points to its earlier file. The path is
    // absolute and so does not depend on the working directory.
    records.libraries[number].listing = (absolute / name).lexically_normal().string();
  }
  return WriteBoardFiles(directory, records, error);
}

}  // namespace quibe::board
