/*
 * Replaces the descriptions of imported areas with listings made from Synchronet's own file base.
 * The export is run and parsed in full before the board is touched, so a failure of either leaves
 * one note and no area changed. After that each area is matched by code to its exported directory
 * and handled alone: a directory that is absent or unread costs only that area its listing.
 */
#include "board/synchronet_descriptions.h"

#include <map>
#include <vector>

#include "board/synchronet_file_base.h"
#include "board/synchronet_listing.h"

namespace quibe::board {

namespace {

// A text of Synchronet's for a note on the sysop's terminal: its control bytes as "?".
std::string Printable(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

void ReadSynchronetDescriptions(const std::string& jsexec, const std::string& ctrl,
                                const ExportLimits& limits, BoardImport& board) {
  constexpr const char* Kept = ": the areas' descriptions are their folders' FILES.BBS";
  std::string output;
  std::string error;
  if (!ExportSynchronetBase(jsexec, ctrl, limits, output, error)) {
    board.Note("the file base's descriptions are not read: " + Printable(error) + Kept);
    return;
  }
  std::vector<SynchronetBaseDirectory> directories;
  if (!ParseSynchronetBase(output, directories, error)) {
    // The parser's error begins with the line number, as in "12: a file line that cannot be read",
    // so "line " completes it.
    board.Note("the file base's export from " + jsexec + " cannot be read: line " + error + Kept);
    return;
  }
  // The pointers lead into directories, which must not be changed while this map is in use.
  // emplace keeps the first of two directories with the same code.
  std::map<std::string, const SynchronetBaseDirectory*> byCode;
  for (const SynchronetBaseDirectory& directory : directories) {
    byCode.emplace(directory.code, &directory);
  }
  for (const auto& [number, code] : board.Codes()) {
    if (!board.Records().libraries.contains(number)) continue;
    const std::string label = "area " + code + ": ";
    const auto found = byCode.find(code);
    if (found == byCode.end()) {
      board.Note(label +
                 "jsexec knows no such directory: its descriptions are its folder's "
                 "FILES.BBS");
      continue;
    }
    const SynchronetBaseDirectory& directory = *found->second;
    if (directory.base == SynchronetBaseDirectory::Base::Unread) {
      board.Note(label + "Synchronet cannot read its file base (" + Printable(directory.why) +
                 "): its descriptions are its folder's FILES.BBS");
      continue;
    }
    // A base never made is no failure, so it gets no note. A base that was read but holds no files
    // does go on to set a listing.
    if (directory.base == SynchronetBaseDirectory::Base::None) continue;
    std::size_t refused = 0;
    board.SetListing(number, SynchronetListing(directory, refused));
    if (refused != 0) {
      board.Note(label + std::to_string(refused) +
                 " of its files in the file base have names a listing cannot hold (a blank, a "
                 "control byte, a slash, or a first character read as a header): they are "
                 "listed without their descriptions");
    }
  }
}

}  // namespace quibe::board
