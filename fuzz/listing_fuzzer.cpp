// An area's description listing: any bytes read as FILES.BBS, joined with a disk that holds
// some of its names in another case, and searched by a random pattern and keyword.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/file_match.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/listing_file.h"

namespace {

using namespace quibe::terminal;

// Aborting makes libFuzzer keep the input that broke the property. Unlike assert, the check stays
// in when NDEBUG is defined.
void Require(bool property, const char* what) {
  if (property) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// The unsigned cast matters where char is signed: 0xE9 would be negative, count as below 0x20 and
// be refused. Bytes from 0x80 up pass.
bool Clean(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Changes ASCII letters only and ignores the locale, so bytes from 0x80 up stay as they are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

// The entries ReadListing makes from the whole text are the reference: the joined list and the
// windowed reading are both compared with them, entry by entry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string pattern = input.ConsumeRandomLengthString(40);
  const std::string listing = input.ConsumeRemainingBytesAsString();

  const std::vector<ListingEntry> entries = ReadListing(listing);
  Require(entries.size() <= MostListingEntries, "no more entries than a listing keeps");
  std::vector<DiskFile> disk;
  for (const ListingEntry& entry : entries) {
    // The check for empty text has to come first, since front() is called on a file's text further
    // down.
    Require(!entry.text.empty() && entry.text.size() <= LongestListingLine, "line length");
    Require(Clean(entry.text), "no control bytes in a shown line");
    Require(entry.description.size() <= MostDescriptionLines, "description lines");
    for (const std::string& line : entry.description) {
      Require(line.size() <= LongestListingLine && Clean(line), "description line");
    }
    if (entry.kind == ListingEntry::Kind::File) {
      Require(entry.text.size() <= LongestListedName, "name length");
      Require(entry.text.find(' ') == std::string::npos, "a name holds no blank");
      Require(BeginsFileName(static_cast<unsigned char>(entry.text.front())), "name start");
      if (disk.size() % 2 == 0) disk.push_back({Upper(entry.text), 1, 0});
    } else {
      Require(entry.description.empty(), "a header has no description");
    }
    // Both results are dropped: the calls are made only to see that no name, header or pattern
    // crashes them.
    MatchesFilePattern(entry.text, pattern);
    ContainsKeyword(entry.text, pattern);
  }

  const std::vector<AreaEntry> joined = JoinListing(entries, disk, "/area");
  // The listing's entries come first and in order. Whatever the join puts after them is held only
  // to the header rule below.
  Require(joined.size() >= entries.size(), "every listed line is shown");
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (i < entries.size()) {
      Require(joined[i].text == entries[i].text, "the listing's order");
      Require(joined[i].header == (entries[i].kind == ListingEntry::Kind::Header), "kind");
      // With both ends given, std::equal also fails when the numbers of lines differ.
      Require(std::equal(joined[i].description.begin(), joined[i].description.end(),
                         entries[i].description.begin(), entries[i].description.end()),
              "the description's lines");
    }
    Require(joined[i].header ? joined[i].Path().empty() : true, "a header is no file");
  }

  // Read a window at a time from a file, the same entries as read whole, and each file's
  // description read back from where its entry lay.
  const int file = memfd_create("FILES.BBS", MFD_CLOEXEC);
  Require(file != -1, "a file for the listing");
  Require(write(file, listing.data(), listing.size()) == static_cast<ssize_t>(listing.size()),
          "the listing written");
  {
    // The pattern's length also picks the window: an empty pattern gives 1, one of 40 bytes gives
    // 41, and the added 1 keeps it from being 0. The path leads to the memfd only while its
    // descriptor is open, so this block ends before the close.
    ListingFile windows("/proc/self/fd/" + std::to_string(file), pattern.size() % 97 + 1);
    std::size_t count = 0;
    for (ListingLines lines; windows.NextLines(lines); ++count) {
      // Guards the index on the next line, should the windows yield an extra entry.
      Require(count < entries.size(), "no more entries read in windows");
      const ListingEntry& whole = entries[count];
      Require(lines.kind == whole.kind, "the same kind in windows");
      std::vector<std::string> shown;
      // The windows hand out lines as views, so each goes through ShownText before it is compared
      // with the stored description.
      for (const std::string_view line : lines.description) shown.push_back(ShownText(line));
      Require(shown == whole.description, "the same lines in windows");
      // The loop's ++count still runs here, so headers keep the two readings in step.
      if (lines.kind == ListingEntry::Kind::Header) continue;
      Require(lines.text == whole.text, "the same name in windows");
      std::vector<std::string> back;
      Require(windows.ReadBack(lines.begin, lines.end, lines.text, shown.size(),
                               ListingFile::Check(windows.Bytes(lines)), back) &&
                  back == whole.description,
              "a description read back");
    }
    // The check inside the loop catches extra entries, this one a reading that stopped early.
    Require(count == entries.size(), "every entry read in windows");
  }
  close(file);
  return 0;
}
