#include "board/board_import.h"

#include <filesystem>

#include "board/board_files.h"
#include "board/enigma_file_base.h"
#include "board/enigma_import.h"
#include "board/mystic_import.h"
#include "board/synchronet_descriptions.h"
#include "board/synchronet_import.h"

namespace quibe::board {

namespace {

namespace fs = std::filesystem;
using Status = ImportOutcome::Status;

std::string Beside(const std::string& directory, const char* name) {
  // When no entry matches, the plain name is used, so a later read error names the file that was
  // expected.
  return (fs::path(directory) / BoardFileName(directory, name)).string();
}

ImportOutcome CannotRead(std::string error) { return {Status::CannotRead, std::move(error)}; }
ImportOutcome BadInput(std::string error) { return {Status::BadInput, std::move(error)}; }

ImportOutcome Synchronet(const std::string& source, const ImportOptions& options,
                         BoardImport& board) {
  std::error_code code;
  const std::string fileIni = fs::is_directory(source, code) ? Beside(source, "file.ini") : source;
  const std::string ctrl = fs::absolute(fs::path(fileIni), code).parent_path().string();
  std::string text;
  std::string error;
  if (!ReadFileBytes(fileIni, text, error)) return CannotRead(error);
  std::string mainIni;
  const std::string mainPath = Beside(ctrl, "main.ini");
  if (fs::exists(mainPath, code) && !ReadFileBytes(mainPath, mainIni, error)) {
    return CannotRead(error);
  }
  std::string exec;
  if (!ImportSynchronet(text, mainIni, ctrl, board, error, &exec)) {
    return BadInput(fileIni + ":" + error);
  }
  // Synchronet 3 keeps its descriptions in its file base: jsexec, Synchronet's own reader
  // of it, exports them for the areas' own listings.
  const std::string jsexec = options.jsexec.empty() ? exec + "/jsexec" : options.jsexec;
  if (options.descriptions) ReadSynchronetDescriptions(jsexec, ctrl, options.limits, board);
  return {};
}

ImportOutcome Enigma(const std::string& source, BoardImport& board) {
  std::error_code code;
  const std::string directory = fs::absolute(fs::path(source), code).parent_path().string();
  std::string text;
  std::string error;
  if (!ReadFileBytes(source, text, error)) return CannotRead(error);
  const IncludeReader readInclude = [&directory](const std::string& name, std::string& bytes) {
    const fs::path path =
        fs::path(name).is_absolute() ? fs::path(name) : fs::path(directory) / name;
    std::string why;
    return ReadFileBytes(path.string(), bytes, why);
  };
  EnigmaBoardFacts facts;
  if (!ImportEnigma(text, directory, readInclude, board, error, &facts)) {
    return BadInput(error.rfind("config.hjson:", 0) == 0 ? source + error.substr(12) : error);
  }
  if (!fs::exists(facts.fileBase, code)) {
    board.Note("there is no file base at " + facts.fileBase +
               ": the areas' descriptions are their folders' FILES.BBS");
    return {};
  }
  // ENiGMA keeps its descriptions in its base, never in a FILES.BBS: each area gets a
  // listing of its own from it, in the order ENiGMA lists the files.
  for (const EnigmaAreaPlace& place : facts.areas) {
    EnigmaBaseArea area;
    if (!ReadEnigmaBaseArea(facts.fileBase, place.tag, place.storageTag, area, error)) {
      return CannotRead(error);
    }
    std::size_t unlisted = 0;
    board.SetListing(place.number, EnigmaListing(area, unlisted));
    const std::string label = "area " + place.tag + ": ";
    if (area.elsewhere != 0) {
      board.Note(label + std::to_string(area.elsewhere) +
                 " of its files in the file base lie outside its directory and are not listed");
    }
    if (unlisted != 0) {
      board.Note(label + std::to_string(unlisted) +
                 " of its files have names a listing cannot hold (a blank, or a first character "
                 "read as a header): they are listed without their descriptions");
    }
  }
  return {};
}

ImportOutcome Mystic(const std::string& source, BoardImport& board) {
  std::string groups;
  std::string bases;
  std::string error;
  if (!ReadFileBytes(Beside(source, "groups_f.dat"), groups, error) ||
      !ReadFileBytes(Beside(source, "fbases.dat"), bases, error)) {
    return CannotRead(error);
  }
  ImportMystic(groups, bases, board);
  return {};
}

ImportOutcome Read(const std::string& kind, const std::string& source, const ImportOptions& options,
                   BoardImport& board) {
  if (kind == "synchronet") return Synchronet(source, options, board);
  if (kind == "enigma") return Enigma(source, board);
  if (kind == "mystic") return Mystic(source, board);
  return BadInput("import knows synchronet, enigma and mystic, not '" + kind + "'");
}

}  // namespace

ImportOutcome ReadBbsConfiguration(const std::string& kind, const std::string& source,
                                   BoardImport& board, const ImportOptions& options) {
  ImportOutcome outcome = Read(kind, source, options, board);
  // A source without a file area is the wrong file or folder (main.ini for file.ini, say):
  // an empty board written over the sysop's would pass for a board without areas.
  if (outcome.status == Status::Done && board.Records().areas.empty()) {
    return BadInput(source + ": no file area found to import");
  }
  return outcome;
}

bool KeepEarlierNumbers(const std::string& directory, BoardImport& board, std::string& error) {
  std::error_code code;
  const std::string codesPath = Beside(directory, AreaCodeFileName);
  if (!fs::exists(codesPath, code)) return true;
  // The codes are read here, not left to ReadBoardFiles: a host file it cannot read does not
  // matter to the numbers, codes it cannot read do.
  std::string codes;
  LoadedBoard earlier;
  if (!ReadFileBytes(codesPath, codes, error) || !ReadBoardFiles(directory, earlier, error)) {
    return false;
  }
  earlier.records.codes = ParseAreaCodes(codes);
  board.KeepNumbers(earlier.records);
  return true;
}

}  // namespace quibe::board
