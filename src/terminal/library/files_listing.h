#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quibe::terminal {

// One line of an area's description listing (FILES.BBS) as BBS packages write it.
struct ListingEntry {
  enum class Kind { File, Header };
  Kind kind = Kind::File;
  std::string text;                      // the file's name, or the header line as it is
  std::vector<std::string> description;  // a file's description lines; none for a header
};

// Cuts that keep a listing of any bytes small in memory: what goes past them is dropped.
inline constexpr std::size_t LongestListingLine = 1024;       // bytes of one line
inline constexpr std::size_t LongestListedName = 255;         // the longest name a disk holds
inline constexpr std::size_t MostDescriptionLines = 60;       // lines of one file's description
inline constexpr std::size_t MostListingEntries = 100000;     // files and headers of a listing
inline constexpr std::size_t MostContinuationLines = 300000;  // of all files together

// Reads a listing: a line per file, its name first, then blanks and its description; a line
// that begins with a blank continues the description of the file before it (a "|" or "+"
// after the blanks is dropped); a line whose first character cannot begin a file name is a
// header. Lines end in LF or CR LF; a DOS end-of-file mark (Ctrl-Z) ends the listing.
// Control bytes are dropped (a tab is a blank), code page 437 text is kept as it is, and
// empty lines are passed over.
std::vector<ListingEntry> ReadListing(std::string_view bytes);

// The same entries one at a time, each handed out once the lines that continue it are read:
// a reader that keeps only what it needs of a big listing holds no copy of the rest. The
// bytes stay the caller's and must outlive the reader.
class ListingReader {
 public:
  explicit ListingReader(std::string_view bytes);
  // The next entry into entry; false at the listing's end.
  bool Next(ListingEntry& entry);

 private:
  std::string_view rest_;
  ListingEntry current_;
  bool holding_ = false;     // current_ is read and not handed out yet
  std::size_t started_ = 0;  // entries begun, up to MostListingEntries
  std::size_t continuations_ = 0;
  std::string scratch_;
};

// Whether a listing line that starts with this byte names a file: letters, digits, the
// marks DOS names may begin with, and the accented letters of code page 437.
bool BeginsFileName(unsigned char first);

}  // namespace quibe::terminal
