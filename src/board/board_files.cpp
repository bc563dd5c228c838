/*
 * Reads and writes the files of a board directory. Every file name goes through BoardFileName
 * first, so a file already there under another case is the one read or replaced. Reading collects
 * everything in a local LoadedBoard and hands it over at the end; the group and area files must be
 * readable, while the host file and the area codes may be absent. Writing goes through
 * WriteTemporary, which puts the bytes beside the target, and a rename then swaps the new file in.
 */
#include "board/board_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "board/record_codec.h"
#include "board/record_layout.h"
#include "common/case_blind_names.h"
#include "common/whole_files.h"

namespace quibe::board {

namespace fs = std::filesystem;

namespace {

std::string Join(const std::string& directory, const std::string& name) {
  return (fs::path(directory) / name).string();
}

// Writes bytes to a new temporary file in directory; its name goes to temporary.
bool WriteTemporary(const std::string& directory, const std::string& bytes, std::string& temporary,
                    std::string& error) {
  // The temporary file lies in the target's own directory because rename cannot move a file across
  // file systems. mkostemp overwrites the six X characters in place, so the string must be
  // writable.
  std::string pattern = Join(directory, ".quibe-catalog-XXXXXX");
  const int handle = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (handle < 0) {
    error = directory + ": cannot create a file: " + std::strerror(errno);
    return false;
  }
  // Set only once the file exists. After a failure, an empty name tells the caller there is
  // nothing to remove, and a set one is the caller's to unlink.
  temporary = pattern;
  if (!common::WriteAll(handle, bytes)) {
    error = temporary + ": cannot write: " + std::strerror(errno);
    ::close(handle);
    return false;
  }
  // mkostemp makes the file readable by its owner only; the board's files are read by all.
  if (::fchmod(handle, 0644) != 0 || ::close(handle) != 0) {
    error = temporary + ": cannot finish: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  switch (common::ReadWholeFile(path, bytes)) {
    case common::ReadFailure::None:
      return true;
    case common::ReadFailure::Open:
      error = path + ": cannot open: " + std::strerror(errno);
      return false;
    case common::ReadFailure::Read:
    case common::ReadFailure::TooLong:
      error = path + ": cannot read: " + std::strerror(errno);
      return false;
  }
  return false;
}

// Gives a bare name, not a path. With no match the asked-for name comes back, so a writer creates
// the file under it and a reader's error shows it.
std::string BoardFileName(const std::string& directory, const std::string& fileName) {
  return common::FindIgnoringCase(directory, fileName).value_or(fileName);
}

bool ReadBoardFiles(const std::string& directory, LoadedBoard& board, std::string& error) {
  // Filled apart from board, so a failed read leaves the caller's board as it was.
  LoadedBoard loaded;
  loaded.groupFile = BoardFileName(directory, GroupFileName);
  loaded.areaFile = BoardFileName(directory, AreaFileName);
  std::string groupBytes;
  std::string areaBytes;
  if (!ReadFileBytes(Join(directory, loaded.groupFile), groupBytes, error) ||
      !ReadFileBytes(Join(directory, loaded.areaFile), areaBytes, error)) {
    return false;
  }
  loaded.records.groups = DecodeGroupFile(groupBytes, loaded.groupTailBytes);
  loaded.records.areas = DecodeAreaFile(areaBytes, loaded.areaTailBytes);
  // The host file is there only on a board whose areas keep files on disk.
  const std::string libraryPath = Join(directory, BoardFileName(directory, LibraryFileName));
  std::error_code code;
  // The overload taking an error code does not throw; a path that cannot be examined counts as
  // absent.
  if (fs::exists(libraryPath, code)) {
    std::string libraryBytes;
    std::string why;
    if (!ReadFileBytes(libraryPath, libraryBytes, why) ||
        !ParseLibraryFile(libraryBytes, loaded.records.libraries, why)) {
      // rfind from position 0 tests for a prefix: a message from ReadFileBytes already begins with
      // the path, while one without it gets the path put in front.
      loaded.libraryError = why.rfind(libraryPath, 0) == 0 ? why : libraryPath + ":" + why;
    }
  }
  // The area codes are there only on a board imported from a BBS or given codes.
  const std::string codesPath = Join(directory, BoardFileName(directory, AreaCodeFileName));
  if (fs::exists(codesPath, code)) {
    std::string codeBytes;
    std::string why;
    if (ReadFileBytes(codesPath, codeBytes, why)) {
      loaded.records.codes = ParseAreaCodes(codeBytes);
    } else {
      // Codes that cannot be read do not fail the call: they stay empty and the reason goes to
      // libraryError. KeepEarlierNumbers, which depends on the codes, therefore reads them itself
      // first.
      loaded.libraryError = why;
    }
  }
  board = std::move(loaded);
  return true;
}

bool WriteBoardFiles(const std::string& directory, const BoardRecords& records,
                     std::string& error) {
  std::error_code code;
  fs::create_directories(directory, code);
  if (code) {
    error = directory + ": cannot create the directory: " + code.message();
    return false;
  }
  // The host file only where an area keeps files on disk, the codes only where an area has
  // one; a stale file of either goes.
  const bool present[4] = {true, true, !records.libraries.empty(), !records.codes.empty()};
  const std::string targets[4] = {Join(directory, BoardFileName(directory, GroupFileName)),
                                  Join(directory, BoardFileName(directory, AreaFileName)),
                                  Join(directory, BoardFileName(directory, LibraryFileName)),
                                  Join(directory, BoardFileName(directory, AreaCodeFileName))};
  const std::string contents[4] = {GroupFileBytes(records.groups), AreaFileBytes(records.areas),
                                   present[2] ? LibraryFileBytes(records.libraries) : "",
                                   present[3] ? FormatAreaCodes(records.codes) : ""};
  std::string temporaries[4];
  bool ok = true;
  // Every temporary file is complete before the first rename, so a full disk is met while the old
  // files are still in place.
  for (int i = 0; ok && i < 4; ++i) {
    if (present[i]) ok = WriteTemporary(directory, contents[i], temporaries[i], error);
  }
  for (int i = 0; ok && i < 4; ++i) {
    if (!present[i]) continue;
    if (std::rename(temporaries[i].c_str(), targets[i].c_str()) != 0) {
      error = targets[i] + ": cannot write: " + std::strerror(errno);
      ok = false;
    } else {
      // A cleared name marks a finished rename, so the clean-up loop below passes it by.
      temporaries[i].clear();
    }
  }
  // Runs after success and failure alike; what still has a name was never renamed.
  for (const std::string& temporary : temporaries) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
  }
  // Starts at 2 because groups and areas are always written. Stale files go only once all renames
  // have worked, and one that was never there (ENOENT) is no error.
  for (int i = 2; ok && i < 4; ++i) {
    if (!present[i] && ::unlink(targets[i].c_str()) != 0 && errno != ENOENT) {
      error = targets[i] + ": cannot remove: " + std::strerror(errno);
      ok = false;
    }
  }
  return ok;
}

bool WriteBoardFile(const std::string& directory, const std::string& name, const std::string& bytes,
                    std::string& error) {
  std::error_code code;
  fs::create_directories(directory, code);
  if (code) {
    error = directory + ": cannot create the directory: " + code.message();
    return false;
  }
  const std::string target = Join(directory, BoardFileName(directory, name));
  std::string temporary;
  if (!WriteTemporary(directory, bytes, temporary, error)) {
    // WriteTemporary can fail before or after creating its file; only in the second case is there
    // a name to unlink.
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = target + ": cannot write: " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace quibe::board
