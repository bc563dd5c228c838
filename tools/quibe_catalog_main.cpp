// quibe-catalog: shows a board's FGROUPS.PB and FILECFG.PRO as tables or as a description,
// builds both files from a description, imports a board from a BBS's own file areas, and
// checks a board before callers meet its faults.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/board_check.h"
#include "board/board_files.h"
#include "board/board_import.h"
#include "board/catalog_dump.h"
#include "board/description_parser.h"
#include "board/description_writer.h"
#include "board/imported_board.h"

namespace {

using namespace quibe::board;

// Exit statuses.
constexpr int Done = 0;
constexpr int FileFailure = 1;  // a file could not be read or written; check: an error found
constexpr int BadInput = 2;     // wrong arguments or a bad description

// Goes to stdout for --help and, through UsageError, to stderr after a complaint. The 30 seconds
// named here are plain text, so a change of DefaultListingWait has to be made in both places.
constexpr const char* Usage =
    "usage: quibe-catalog dump [--source] DIR\n"
    "       quibe-catalog build SOURCE DIR\n"
    "       quibe-catalog import [--jsexec PATH] [--wait SECONDS] synchronet|enigma|mystic\n"
    "                            SOURCE DIR\n"
    "       quibe-catalog check [--user NAME] DIR [SETTINGS]\n"
    "       quibe-catalog --help | --version\n"
    "\n"
    "  dump DIR           show the groups of DIR/FGROUPS.PB and the areas of DIR/FILECFG.PRO\n"
    "  dump --source DIR  write them as a description that build turns into the same bytes\n"
    "  build SOURCE DIR   write DIR/FGROUPS.PB and DIR/FILECFG.PRO from the description SOURCE,\n"
    "                     and DIR/QUIBELIB.INI when an area names its files directory;\n"
    "                     then check DIR as check does (its status stays the build's)\n"
    "  import KIND SOURCE DIR\n"
    "                     build DIR's files, QUIBELIB.INI and AREACODE.TXT (each area's code in\n"
    "                     the BBS) from the BBS's file areas: SOURCE is Synchronet's\n"
    "                     ctrl/file.ini, ENiGMA's config.hjson or Mystic's data directory;\n"
    "                     what cannot be mapped is said on stderr (access: made sysop-only);\n"
    "                     areas keep the numbers an earlier import in DIR gave them.\n"
    "                     Synchronet's descriptions are read from its file base through its\n"
    "                     jsexec (--jsexec PATH, else the one in its exec folder) into a\n"
    "                     listing of each area in DIR, as ENiGMA's from its file.sqlite3;\n"
    "                     import again to bring them up to date (callers' uploads through\n"
    "                     quibe keep their entries). A listing is rewritten under the lock\n"
    "                     quibe takes to place an upload, waiting for it SECONDS in all\n"
    "                     (--wait, else 30); one still locked then is left as it was (status 1)\n"
    "  check [--user NAME] DIR [SETTINGS]\n"
    "                     check the board in DIR as the doors read it: its areas' folders\n"
    "                     (rights as user NAME has them, else as the user running check),\n"
    "                     listings, and the module settings SETTINGS (else DIR/QUIBE.INI);\n"
    "                     each finding one line, FILE:LINE: error|warning: what, what to do\n"
    "  --help             show this text and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written (check: an error was found,\n"
    "warnings alone give 0), 2 bad arguments or input.\n";

// The import's wait for listings locked elsewhere, in all, unless --wait says otherwise: the
// upload placer holds a listing's lock for a moment, and waits as long for it itself.
constexpr std::chrono::seconds DefaultListingWait{30};
// Seconds also turns away text longer than four digits, so raising this above 9999 means raising
// that length too.
constexpr std::chrono::seconds LongestListingWait{3600};

// A --wait: a number of seconds, at most an hour.
std::optional<std::chrono::seconds> Seconds(std::string_view text) {
  // These tests come before std::stoi because it throws on text without digits and on numbers too
  // large for an int; four digits give at most 9999. Signs, spaces and fractions are refused as
  // well, and so is "00030" for its length, while "0" passes and means no waiting.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  const std::chrono::seconds seconds{std::stoi(std::string(text))};
  // Four digits can still be more than an hour: "3600" is accepted, "3601" is not.
  if (seconds > LongestListingWait) return std::nullopt;
  return seconds;
}

// Returns the status so that main can complain and leave in one statement.
int UsageError(const char* message) {
  std::cerr << "quibe-catalog: " << message << "\n" << Usage;
  return BadInput;
}

// Errors go to stderr and the tables or description alone to stdout, so the output can be
// redirected to a file and given to build.
int Dump(const std::string& directory, bool asDescription) {
  LoadedBoard board;
  std::string error;
  if (!ReadBoardFiles(directory, board, error)) {
    std::cerr << "quibe-catalog: " << error << "\n";
    return FileFailure;
  }
  std::cout << (asDescription ? DescribeBoard(board) : DumpTables(board));
  // Flushing first brings a failed write, such as one to a full disk, into the stream's state,
  // where the next line turns it into FileFailure. Without it, text still in the buffer could be
  // lost after Done was returned.
  std::cout.flush();
  return std::cout ? Done : FileFailure;
}

// Says every finding on stderr; true when one is an error.
bool ShowFindings(const std::vector<Finding>& findings) {
  bool error = false;
  for (const Finding& finding : findings) {
    std::cerr << FindingLine(finding) << "\n";
    // Once set, error stays set, and the loop goes on so that the findings after the first error
    // are shown too.
    error = error || finding.error;
  }
  return error;
}

// The description is read and parsed in full before WriteBoardFiles is called, so a description
// that does not parse leaves the directory's files as they were.
int Build(const std::string& source, const std::string& directory) {
  std::string text;
  std::string error;
  if (!ReadFileBytes(source, text, error)) {
    std::cerr << "quibe-catalog: " << error << "\n";
    return FileFailure;
  }
  BoardRecords records;
  if (!ParseDescription(text, source, records, error)) {
    std::cerr << error << "\n";
    return BadInput;
  }
  if (!WriteBoardFiles(directory, records, error)) {
    std::cerr << "quibe-catalog: " << error << "\n";
    return FileFailure;
  }
  // The empty name stands for the user running the command. The result of ShowFindings is dropped
  // on purpose: the files are written by now, so findings are shown but do not change the status.
  // When no such user is found, the check is left out.
  if (const std::optional<DoorUser> user = FindDoorUser("")) {
    ShowFindings(CheckBoard(directory, *user));
  }
  return Done;
}

int Check(const std::string& user, const std::string& directory, const std::string& settings) {
  const std::optional<DoorUser> doors = FindDoorUser(user);
  if (!doors) {
    std::cerr << "quibe-catalog: there is no user " << user << "\n";
    return BadInput;
  }
  // Only an error among the findings gives status 1; warnings alone, or no findings, give 0.
  return ShowFindings(CheckBoard(directory, *doors, settings)) ? FileFailure : Done;
}

// How long the import waits in all for listings locked elsewhere, and says so on stderr
// when it begins to wait for one.
ListingWaitFor WaitUpTo(std::chrono::seconds most) {
  // Taken once, when the import is about to write, and not anew for each listing: all listings
  // draw on the same time, and the time spent working between them counts as well.
  const auto start = std::chrono::steady_clock::now();
  return [most, start](const std::string& listing) {
    quibe::common::ListingWait wait;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // What is left of the whole wait, never below zero. With 30 seconds in all, a listing reached
    // after 12.4 seconds may wait 17.6, and one reached after 31 seconds gets 0. Both arguments
    // are milliseconds, as std::max needs one type.
    wait.limit = std::max(std::chrono::milliseconds(0), most - spent);
    // The name is copied because the reference may not outlive this call. The flag lives in the
    // lambda, hence mutable, so the message comes with the first pause for a listing and is not
    // repeated at each step.
    wait.pause = [listing, told = false](std::chrono::milliseconds step) mutable {
      if (!told) {
        std::cerr << "quibe-catalog: " << listing
                  << " is locked elsewhere (a node placing an upload?): waiting" << std::endl;
        told = true;
      }
      std::this_thread::sleep_for(step);
    };
    return wait;
  };
}

// The steps build on one another: the configuration fills board, the numbers of an earlier import
// are then put into it, and only then is it written.
int Import(const std::string& kind, const std::string& source, const std::string& directory,
           const ImportOptions& options, std::chrono::seconds wait) {
  BoardImport board(kind);
  const ImportOutcome read = ReadBbsConfiguration(kind, source, board, options);
  if (read.status != ImportOutcome::Status::Done) {
    std::cerr << "quibe-catalog: " << read.error << "\n";
    return read.status == ImportOutcome::Status::CannotRead ? FileFailure : BadInput;
  }
  std::string error;
  // Must come before the write, which replaces what the earlier import left in the directory;
  // otherwise areas could change their numbers.
  if (!KeepEarlierNumbers(directory, board, error)) {
    std::cerr << "quibe-catalog: " << error << "\n";
    return FileFailure;
  }
  std::size_t busy = 0;
  const bool written = WriteImportedBoard(directory, board, WaitUpTo(wait), busy, error);
  // Shown before written is looked at, so the notes come out even when the write fails.
  for (const std::string& note : board.Notes()) std::cerr << "quibe-catalog: " << note << "\n";
  if (!written) {
    std::cerr << "quibe-catalog: " << error << "\n";
    return FileFailure;
  }
  // The board can be written while some listings stayed locked and were left alone; busy counts
  // these, and any of them gives status 1.
  return busy == 0 ? Done : FileFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Looked for among all arguments before any command runs, so "build a b --help" shows the text
  // and writes nothing.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return Done;
    }
    if (arg == "--version") {
      std::cout << "quibe-catalog " << QUIBE_VERSION << "\n";
      return Done;
    }
  }
  if (args.empty()) return UsageError("a command is needed");
  if (args[0] == "dump") {
    // A lone "dump --source" is a usage error, not a directory of that name.
    if (args.size() == 2 && args[1] != "--source") return Dump(std::string(args[1]), false);
    if (args.size() == 3 && args[1] == "--source") return Dump(std::string(args[2]), true);
    return UsageError("dump takes [--source] and one directory");
  }
  if (args[0] == "build") {
    if (args.size() == 3) return Build(std::string(args[1]), std::string(args[2]));
    return UsageError("build takes a description and a directory");
  }
  if (args[0] == "import") {
    ImportOptions options;
    std::chrono::seconds wait = DefaultListingWait;
    std::size_t first = 1;
    // Takes options in pairs, in any order, the last of a repeated one winning, and leaves first
    // at the kind. For "import --wait 60 mystic SRC DIR" there are six arguments and first goes
    // from 1 to 3, which fits the first + 3 below.
    for (; args.size() > first + 1 && args[first].starts_with("--"); first += 2) {
      if (args[first] == "--jsexec") {
        options.jsexec = args[first + 1];
        // An empty path is refused here because further down an empty jsexec means that the option
        // was not given.
        if (options.jsexec.empty()) return UsageError("--jsexec takes the path of a jsexec");
      } else if (args[first] == "--wait") {
        const std::optional<std::chrono::seconds> seconds = Seconds(args[first + 1]);
        if (!seconds) return UsageError("--wait takes a number of seconds");
        wait = *seconds;
      } else {
        break;
      }
    }
    if (args.size() == first + 3) {
      if (!options.jsexec.empty() && args[first] != "synchronet") {
        return UsageError("--jsexec is for an import from synchronet");
      }
      return Import(std::string(args[first]), std::string(args[first + 1]),
                    std::string(args[first + 2]), options, wait);
    }
    return UsageError(
        "import takes [--jsexec PATH], [--wait SECONDS], a kind, a source and a directory");
  }
  if (args[0] == "check") {
    std::string user;
    std::size_t first = 1;
    // The size test makes sure that a name follows --user. first then skips both, so "check --user
    // NAME DIR" has four arguments, first + 1.
    if (args.size() > 2 && args[1] == "--user") {
      user = args[2];
      first = 3;
    }
    if (args.size() == first + 1 || args.size() == first + 2) {
      return Check(user, std::string(args[first]),
                   args.size() == first + 2 ? std::string(args[first + 1]) : "");
    }
    return UsageError("check takes a directory and, if need be, the module settings");
  }
  return UsageError("unknown command");
}
