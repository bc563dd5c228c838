/*
 * Examines a built board and gathers findings, each with a file, a line, a severity and a remedy.
 * CheckBoard loads the records first and stops if that fails, then goes through the groups, each
 * library's folder and listing, and the settings, adding to one vector in that order. Folder
 * access is worked out for the DoorUser passed in, which FindDoorUser can build for an account
 * other than the one running the check.
 */
#include "board/board_check.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/area_library.h"
#include "board/board_files.h"
#include "board/listing_check.h"
#include "board/settings_check.h"
#include "common/ascii_text.h"
#include "common/case_blind_names.h"

namespace quibe::board {

namespace {

// The paths are as the host joins them: absolute, or relative to the system directory.
std::string Joined(const std::string& directory, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return (directory.empty() ? std::string(".") : directory) + "/" + path;
}

std::string FileIn(const std::string& directory, const std::string& name) {
  // The name as it stands on disk is used when one matches regardless of case; otherwise the given
  // name stays, so a finding can still show the path that was looked for.
  return Joined(directory, common::FindIgnoringCase(directory, name).value_or(name));
}

// Whether the user may read (and search) or write (and search) the folder, by its mode
// bits as the kernel weighs them: the owner's, else the group's, else the others'.
bool Permits(const std::string& folder, const DoorUser& user, bool write) {
  struct stat status;
  if (stat(folder.c_str(), &status) != 0) return false;
  if (user.uid == 0) return true;
  // Searching takes the execute bit, so both bits are needed. For a group member on mode 0750,
  // reading wants 0500 >> 3 = 0050, which is there; writing wants 0300 >> 3 = 0030, of which only
  // 0010 is.
  const mode_t want = write ? S_IWUSR | S_IXUSR : S_IRUSR | S_IXUSR;
  int shift = 6;  // the others' bits
  // Only one class counts: an owner whose own bits deny access is refused even if the group's or
  // the others' bits would allow it.
  if (status.st_uid == user.uid) {
    shift = 0;
  } else if (std::find(user.groups.begin(), user.groups.end(), status.st_gid) !=
             user.groups.end()) {
    shift = 3;
  }
  return (status.st_mode & (want >> shift)) == (want >> shift);
}

// Where each area's lines stand in QUIBELIB.INI: its "files" line, else its header.
std::map<int, int> LibraryLines(std::string_view text) {
  std::map<int, int> lines;
  int lineNumber = 0;
  int area = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = common::Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (line.size() > 6 && line.front() == '[' &&
        common::SameIgnoringCase(line.substr(0, 6), "[area ")) {
      // atoi stops at the bracket: "12]" gives 12. The header's line stands until a files line
      // below it replaces it.
      area = std::atoi(std::string(line.substr(6)).c_str());
      lines[area] = lineNumber;
    } else if (area != 0 && common::SameIgnoringCase(line.substr(0, 5), "files")) {
      lines[area] = lineNumber;
    }
  }
  return lines;
}

void CheckGroups(const LoadedBoard& board, const std::string& areaFile,
                 std::vector<Finding>& findings) {
  const auto& groups = board.records.groups;
  auto defined = [&](int number) {
    return number >= 1 && number <= static_cast<int>(groups.size()) &&
           !groups[number - 1].name.empty();
  };
  const auto& areas = board.records.areas;
  for (std::size_t index = 0; index < areas.size(); ++index) {
    const AreaFields& area = areas[index];
    if (area.name.empty()) continue;
    // Records are numbered from 1, so index 0 is area 1; the findings here carry this number in
    // place of a line.
    const int number = static_cast<int>(index) + 1;
    const std::string which = "area " + std::to_string(number) + " \"" + area.name + "\"";
    bool inGroup = area.allGroups != 0;
    for (const std::uint8_t group : area.groups) {
      if (group == 0) continue;
      // Set even for an undefined group, so an area whose only group is undefined gets the error
      // below but not the warning about having no group as well.
      inGroup = true;
      if (!defined(group)) {
        findings.push_back({areaFile, number, true,
                            which + " is in group " + std::to_string(group) +
                                ", which is not defined; add [group " + std::to_string(group) +
                                "] to the description or change the area's groups"});
      }
    }
    if (!inGroup) {
      findings.push_back({areaFile, number, false,
                          which + " is in no group, so no caller finds it; give it groups or "
                                  "allGroups = yes"});
    }
  }
}

void CheckLibrary(const std::string& systemDirectory, const std::string& libraryFile, int line,
                  int number, const AreaLibrary& library, const DoorUser& user,
                  std::vector<Finding>& findings) {
  const std::string folder = Joined(systemDirectory, library.files);
  const std::string area = "area " + std::to_string(number);
  struct stat status;
  // A missing or unreadable folder ends this area's check; one that merely lacks write access for
  // uploads still has its listing examined.
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    findings.push_back({libraryFile, line, true,
                        area + "'s folder " + folder +
                            " is not there; create it or correct files in the description"});
    return;
  }
  if (!Permits(folder, user, false)) {
    findings.push_back({libraryFile, line, true,
                        area + "'s folder " + folder + " cannot be read by " + user.name +
                            "; give the user the doors run as read access"});
    return;
  }
  if (library.uploads && !Permits(folder, user, true)) {
    findings.push_back({libraryFile, line, true,
                        area + " takes uploads but its folder " + folder +
                            " cannot be written by " + user.name +
                            "; give the user the doors run as write access"});
  }
  // A relative listing name is looked up in the area's folder, not in the system directory.
  const std::string listing = library.listing.empty()          ? FileIn(folder, "FILES.BBS")
                              : library.listing.front() == '/' ? library.listing
                                                               : FileIn(folder, library.listing);
  CheckListing(folder, listing, findings);
}

}  // namespace

std::string FindingLine(const Finding& finding) {
  return finding.file + ":" + std::to_string(finding.line) + ": " +
         (finding.error ? "error: " : "warning: ") + finding.text;
}

std::optional<DoorUser> FindDoorUser(const std::string& name) {
  const passwd* entry = name.empty() ? getpwuid(geteuid()) : getpwnam(name.c_str());
  // A name with no account gives nullopt. With no name asked for, a process whose uid has no
  // account entry still gets a user, known by its number and holding only the effective group.
  if (entry == nullptr) {
    if (!name.empty()) return std::nullopt;
    return DoorUser{"uid " + std::to_string(geteuid()), geteuid(), {getegid()}};
  }
  DoorUser user{entry->pw_name, entry->pw_uid, {}};
  int count = 64;
  user.groups.resize(count);
  // A user in more groups than the list holds is asked again with room for all of them.
  while (getgrouplist(entry->pw_name, entry->pw_gid, user.groups.data(), &count) < 0) {
    user.groups.resize(count);
  }
  // On success count holds the number of groups found, so this drops the unused slots, whose zeros
  // would otherwise pass for membership of group 0.
  user.groups.resize(count);
  return user;
}

std::vector<Finding> CheckBoard(const std::string& systemDirectory, const DoorUser& user,
                                const std::string& settingsPath) {
  std::vector<Finding> findings;
  LoadedBoard board;
  std::string error;
  if (!ReadBoardFiles(systemDirectory, board, error)) {
    findings.push_back(
        {systemDirectory, 1, true, error + "; build the board's files with quibe-catalog build"});
    return findings;
  }
  const std::string areaFile = Joined(systemDirectory, board.areaFile);
  CheckGroups(board, areaFile, findings);

  const std::string libraryFile = FileIn(systemDirectory, LibraryFileName);
  if (!board.libraryError.empty()) {
    // "PATH:LINE: message" or "PATH: message": kept as the reader said it.
    const std::string said =
        board.libraryError.substr(std::min(board.libraryError.size(), libraryFile.size() + 1));
    const int line = std::max(1, std::atoi(said.c_str()));
    const std::size_t text = said.find(": ");
    findings.push_back({libraryFile, line, true,
                        (text == std::string::npos ? said : said.substr(text + 2)) +
                            "; correct the description and build the board again"});
  }
  std::string libraryText;
  std::string ignored;
  ReadFileBytes(libraryFile, libraryText, ignored);
  const std::map<int, int> lines = LibraryLines(libraryText);
  for (const auto& [number, library] : board.records.libraries) {
    const auto found = lines.find(number);
    CheckLibrary(systemDirectory, libraryFile, found == lines.end() ? 1 : found->second, number,
                 library, user, findings);
  }

  const std::string settings =
      settingsPath.empty() ? FileIn(systemDirectory, "QUIBE.INI") : settingsPath;
  std::string settingsText;
  struct stat status;
  // A missing QUIBE.INI in the system directory is no finding, but a path the caller named is read
  // regardless, so its absence is reported.
  if (stat(settings.c_str(), &status) == 0 || !settingsPath.empty()) {
    if (ReadFileBytes(settings, settingsText, error)) {
      CheckModuleSettings(settingsText, settings, findings);
    } else {
      findings.push_back({settings, 1, true, error + "; make it readable"});
    }
  }
  return findings;
}

}  // namespace quibe::board
