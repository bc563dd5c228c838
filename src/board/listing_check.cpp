/*
 * Compares a folder's files with the lines of its listing and appends a finding for what does not
 * match. CheckListing gets the folder's files from FolderFiles as a map keyed by lower-case name,
 * walks the listing line by line and strikes the names it meets from that map, so what remains at
 * the end is in the folder but unlisted. A second copy, never struck from, tells whether a name
 * exists at all, so a repeated name is reported as a repeat and not as missing.
 */
#include "board/listing_check.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "board/board_files.h"
#include "common/ascii_text.h"
#include "common/listing_names.h"

namespace quibe::board {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text holds bytes past ASCII that read as UTF-8 throughout: a name written on
// a Linux board, which the screens convert but a caller's transfer program gets as bytes.
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (std::size_t at = 0; at < text.size();) {
    // The lead byte gives the sequence's length, and 0 for a byte that cannot begin one. The bytes
    // C3 A9 pass as one character of length 2; a lone 82, a letter in code page 437, has length 0
    // and makes the whole text not UTF-8.
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t next = 1; next < length; ++next) {
      if ((static_cast<unsigned char>(text[at + next]) & 0xC0) != 0x80) return false;
    }
    beyond = beyond || length > 1;
    at += length;
  }
  return beyond;
}

// The regular files of the folder, by their names in lower case (A to Z only).
std::map<std::string, std::string> FolderFiles(const std::string& folder,
                                               const std::string& listing) {
  std::map<std::string, std::string> files;
  // A folder that cannot be opened reads like an empty one, so listed names are then reported as
  // not in it.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string path = folder + "/" + name;
    struct stat status;
    // The listing is recognised by comparing path text, so it must be spelled as the folder, a
    // slash and the name to be left out. stat follows symbolic links, so a link to a regular file
    // counts as a file.
    if (name.front() == '.' || path == listing || stat(path.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
      continue;
    }
    files.emplace(common::LowerAscii(name), name);
  }
  closedir(dir);
  return files;
}

}  // namespace

void CheckListing(const std::string& folder, const std::string& listing,
                  std::vector<Finding>& findings) {
  std::map<std::string, std::string> unlisted = FolderFiles(folder, listing);
  std::string bytes;
  std::string error;
  struct stat status;
  if (stat(listing.c_str(), &status) != 0) {
    // An area with neither files nor a listing has nothing to report.
    if (!unlisted.empty()) {
      findings.push_back({listing, 1, false,
                          "the listing is not there, so the area shows none of its " +
                              std::to_string(unlisted.size()) + " files; write a line for each"});
    }
    return;
  }
  if (!ReadFileBytes(listing, bytes, error)) {
    findings.push_back({listing, 1, true, error + "; make the listing readable"});
    return;
  }
  // Entries after the DOS end-of-file mark count as not listed, so a file named only there is
  // reported as unlisted.
  if (const std::size_t end = bytes.find('\x1a'); end != std::string::npos) bytes.resize(end);

  const std::map<std::string, std::string> onDisk = unlisted;
  std::map<std::string, int> listed;  // lower-case name, first line
  int lineNumber = 0;
  std::string_view text = bytes;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The bound matters for a last line without a line feed: with "A.ZIP" left, end is 5 and 5
    // characters are removed, not 6.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || !common::BeginsFileName(static_cast<unsigned char>(line.front()))) {
      continue;  // a description's further line, a header or an empty line
    }
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) ++nameEnd;
    std::string name(line.substr(0, nameEnd));
    std::string key = common::LowerAscii(name);

    // A name with blanks reads as its first word: the file it means is the longest name in
    // the folder that the line begins with.
    if (!onDisk.contains(key)) {
      // For the line "My File.zip A game" the first word gives the key "my"; if the folder holds
      // "My File.zip", the lower-cased line begins with "my file.zip" and that becomes the key.
      const std::string lowerLine = common::LowerAscii(line);
      for (const auto& [lower, real] : onDisk) {
        if (lower.size() > key.size() && lowerLine.starts_with(lower) &&
            lower.find_first_of(" \t") != std::string::npos) {
          findings.push_back({listing, lineNumber, true,
                              "\"" + real + "\" has blanks, so the list shows \"" + name +
                                  "\" and a file that is not there; rename the file without "
                                  "blanks and correct the line"});
          // Struck here so that the file is not reported a second time as unlisted.
          unlisted.erase(lower);
          name = real;
          key = lower;
        }
      }
      // Tested again because the loop may have changed the key to a file that exists. A missing
      // name still goes on to the checks below.
      if (!onDisk.contains(key)) {
        findings.push_back({listing, lineNumber, false,
                            name + " is listed but not in " + folder +
                                ", so callers see it offline; put the file back or remove the "
                                "line"});
      }
    }
    const auto [earlier, first] = listed.emplace(key, lineNumber);
    if (!first) {
      findings.push_back({listing, lineNumber, false,
                          name + " is listed again (first on line " +
                              std::to_string(earlier->second) +
                              "), so callers see it twice; remove one of the lines"});
      continue;
    }
    unlisted.erase(key);
    // UTF-8 is tested before length, so a name gets at most one of these two findings. The length
    // is in bytes: 16 pass, 17 do not. A name with blanks already has its own finding and is not
    // measured.
    if (IsUtf8BeyondAscii(name)) {
      findings.push_back({listing, lineNumber, false,
                          name + " is written in UTF-8, shown as code page 437 (what it lacks "
                                 "as ?) and named so to the caller's transfer program; rename "
                                 "it in ASCII"});
    } else if (name.size() > ListedNameColumns && name.find_first_of(" \t") == std::string::npos) {
      findings.push_back({listing, lineNumber, false,
                          name + " is longer than the list's " + std::to_string(ListedNameColumns) +
                              " columns and is shown cut; rename it shorter"});
    }
  }
  for (const auto& [lower, real] : unlisted) {
    const bool blanks = real.find_first_of(" \t") != std::string::npos;
    // The line reported is the one after the last line read, where an added entry would go: 13 for
    // a listing of 12 lines, 1 for an empty one.
    findings.push_back(
        {listing, lineNumber + 1, false,
         real + " is in the folder but not listed, so callers do not see it; " +
             (blanks ? "rename it without blanks and add a line for it" : "add a line for it")});
  }
}

}  // namespace quibe::board
