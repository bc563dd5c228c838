#pragma once

#include <cstddef>
#include <deque>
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

// One entry of a listing as it is written: its text (a header line, or a file's name) and
// its description lines, cleaned as ReadListing cleans them but not converted from UTF-8.
// The views stay good until the reader's next call.
// begin and end say where it lies in the listing: read again from there alone, its bytes give
// the same entry (its first lines, where the listing's count of continuation lines cut it).
struct ListingLines {
  ListingEntry::Kind kind = ListingEntry::Kind::File;
  std::string_view text;
  std::vector<std::string_view> description;
  std::size_t begin = 0;  // the offset of its first line
  std::size_t end = 0;    // just past its last line read (empty lines after it not counted)
};

// The same entries one at a time, each handed out once the lines that continue it are read:
// a reader that keeps only what it needs of a big listing holds no copy of the rest. The
// bytes stay the caller's and must outlive the reader.
class ListingReader {
 public:
  explicit ListingReader(std::string_view bytes);
  // Goes on with the listing's next bytes, which lie at offset in it: the bytes before ended
  // where an entry begins (BeginsEntry), so the entries are those of the whole. No DOS
  // end-of-file mark is looked for in them.
  void More(std::string_view bytes, std::size_t offset);
  // Whether it has begun as many entries as a listing keeps: nothing more is read.
  bool Full() const { return started_ >= MostListingEntries; }
  // The next entry into entry; false at the listing's end.
  bool Next(ListingEntry& entry);
  // The same entry as it is written, copying nothing (a line with control bytes is cleaned
  // into the reader's own store).
  bool NextLines(ListingLines& lines);

 private:
  std::string_view rest_;
  const char* bytes_ = nullptr;  // the first byte of the part read now
  std::size_t offset_ = 0;       // where it lies in the listing
  std::size_t started_ = 0;      // entries begun, up to MostListingEntries
  std::size_t continuations_ = 0;
  std::string scratch_;
  std::deque<std::string> cleaned_;  // the lines of this entry that had to be cleaned
  ListingLines lines_;               // Next's
};

// Whether a listing's line begins an entry whatever comes before it: its first byte that is
// not dropped as a control byte is there and no blank (a line that begins with a blank may
// continue a description, and an empty one is passed over).
bool BeginsEntry(std::string_view line);

// The text of a continuation line, cleaned: the blanks before it, and a "|" or "+" after
// them, dropped.
std::string_view ContinuationText(std::string_view line);

// The text of a listing's line as the screens show it: a line in UTF-8 converted to code
// page 437, one in code page 437 (or plain ASCII) as it is.
std::string ShownText(std::string_view line);

// Whether a listing line that starts with this byte names a file: letters, digits, the
// marks DOS names may begin with, and the accented letters of code page 437.
bool BeginsFileName(unsigned char first);

}  // namespace quibe::terminal
