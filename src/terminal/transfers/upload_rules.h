#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quibe::terminal {

// Which duplicates of a board's files an upload is refused as: one of the same name in any
// area (in any case), one of the same size and SHA-256 in any area, both, or neither.
enum class DupeCheck { Off, Name, Content, Both };

inline bool ChecksNames(DupeCheck check) {
  return check == DupeCheck::Name || check == DupeCheck::Both;
}
inline bool ChecksContent(DupeCheck check) {
  return check == DupeCheck::Content || check == DupeCheck::Both;
}

// What the sysop sets for uploads in the host configuration's [Upload] section.
struct UploadRules {
  // The program that checks each staged file before it is placed, its words with {file},
  // {name}, {area} and {caller} still in them; empty: none.
  std::vector<std::string> check;
  std::chrono::seconds checkLimit{60};  // CheckSeconds: past it the check is ended
  DupeCheck dupes = DupeCheck::Both;
};

}  // namespace quibe::terminal
