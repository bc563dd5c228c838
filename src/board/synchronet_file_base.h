#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quibe::board {

// One file of a directory as Synchronet's file base holds it; the texts are the base's bytes
// (code page 437 unless the sysop wrote otherwise), unchecked.
struct SynchronetBaseFile {
  std::string name;
  std::string uploader;
  std::uint64_t added = 0;  // when it was added (Unix time; 0: not known)
  std::string description;  // its one-line summary
  std::string extended;     // its extended description, lines ending in CR LF or LF
};

// One directory of the base by its internal code (lower case, as Synchronet names it).
struct SynchronetBaseDirectory {
  std::string code;
  enum class Base { Read, None, Unread } base = Base::None;  // None: never made
  std::string why;                                           // Unread: Synchronet's reason
  std::vector<SynchronetBaseFile> files;
};

// What the export prints (ExportSynchronetBase): a first line
// "quibe-file-base 1", then for each directory
//   "dir code=C base=read files=N" and N lines "file name=V from=V added=T desc=V ext=V",
//   "dir code=C base=none", or "dir code=C base=unread why=V",
// and a last line "end dirs=D files=F" counting them all. Each V is JavaScript's escape() of
// the text: "%XX" for a byte outside "!" to "~" (and for "%" itself), "%uXXXX" for a
// character past code page 437's bytes (read as "?"). Lines end in LF. Anything else (an
// unknown word, a field out of order, a count that does not add up, a missing end: a cut
// run) is refused: false with "LINE: message" in error.
bool ParseSynchronetBase(std::string_view text, std::vector<SynchronetBaseDirectory>& directories,
                         std::string& error);

}  // namespace quibe::board
