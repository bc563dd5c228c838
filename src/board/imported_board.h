#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "board/area_codes.h"
#include "board/board_records.h"
#include "common/locked_listing.h"

namespace quibe::board {

// Who may see a group or an area, as a BBS's access requirement maps onto the board's level
// and flags. A requirement the board cannot express makes the record sysop-only: it is never
// opened to more callers than the BBS lets in.
struct MappedAccess {
  bool mapped = true;  // false: the requirement could not be expressed (why says what)
  std::uint16_t level = 0;
  std::uint32_t requiredFlags = 0;
  std::uint32_t forbiddenFlags = 0;
  std::string why;
};

// The level of a record that only a sysop's level reaches.
inline constexpr std::uint16_t SysopOnlyLevel = 65535;

// Both requirements at once (a BBS checks a library's and its directory's): the higher level,
// the flags of both; sysop-only when either is.
MappedAccess BothRequired(const MappedAccess& outer, const MappedAccess& inner);

// A board being built from a BBS's own configuration: the records, where each area's files
// lie, each area's code in the BBS, and the notes for the sysop (what could not be mapped).
class BoardImport {
 public:
  explicit BoardImport(std::string kind) : kind_(std::move(kind)) {}

  // Appends a group, numbered from 1 in the order added; returns its number. A name too long
  // for the record is cut (and said so).
  int AddGroup(std::string_view name, const MappedAccess& access, std::string_view label);
  // Appends an area of the groups numbered (at most four; none: shown in every group);
  // returns its number, or 0 when the board is full. files is its directory (empty: none);
  // code its BBS code (a code no script could split is left out, and said so).
  int AddArea(const std::vector<int>& groups, std::string_view name, const MappedAccess& access,
              std::string_view files, std::string_view code, std::string_view label);
  // The row marks of an area already added: CD-ROM as its medium, the mark F.
  void MarkArea(int number, bool cdRom, bool markF);
  // Lets callers upload into an area already added; false when it has no directory.
  bool AllowUploads(int number);
  // Gives an area with a directory a description listing of its own, written beside the
  // board's files (the BBS keeps its descriptions elsewhere than in the area's folder).
  void SetListing(int number, std::string bytes);
  const std::map<int, std::string>& Listings() const { return listings_; }
  // Gives each area the number its code had on the board imported before (earlier: that
  // board as read back), so a sysop's settings that name an area by number keep pointing at
  // it; an area without a code takes, in order, the earlier areas' numbers that had none. The
  // other areas follow the highest number used before, in their order; an earlier area gone
  // from the BBS leaves its number an empty slot, so no later area takes it. A board without
  // earlier codes keeps the numbers as added.
  void KeepNumbers(const BoardRecords& earlier);
  void Note(std::string text) { notes_.push_back(kind_ + ": " + std::move(text)); }

  const BoardRecords& Records() const { return records_; }
  const AreaCodes& Codes() const { return records_.codes; }
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  void Apply(const MappedAccess& access, std::string_view label, std::uint16_t& level,
             std::uint32_t& required, std::uint32_t& forbidden);

  std::string kind_;
  BoardRecords records_;
  std::map<int, std::string> listings_;
  std::vector<std::string> notes_;
};

// The name of an area's own listing in the board's directory.
std::string ListingFileName(int number);

// The wait for the lock of an area's listing (its path), as the import is told to wait.
using ListingWaitFor = std::function<common::ListingWait(const std::string& listing)>;

// Writes FGROUPS.PB, FILECFG.PRO, the host file of the areas' directories (QUIBELIB.INI) and
// AREACODE.TXT into directory, as WriteBoardFiles does; the areas' own listings first, so
// the host file never names one that is not there yet. Each listing is replaced under its
// lock (RefreshListing), keeping the entries of callers' uploads through Quibe from the
// listing there before (said in the notes). A listing whose lock stays held elsewhere past
// its wait is left as it was, said in the notes and counted in busy; the rest is written.
bool WriteImportedBoard(const std::string& directory, BoardImport& board,
                        const ListingWaitFor& waitFor, std::size_t& busy, std::string& error);

}  // namespace quibe::board
