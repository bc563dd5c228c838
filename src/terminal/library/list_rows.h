#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/area_files.h"
#include "terminal/library/listing_file.h"
#include "terminal/library/text_shelf.h"

namespace quibe::terminal {

// What the rows of one area in a list share: the area, its folder and who uploaded its
// files, and the listing their descriptions are read back from when it is kept.
struct ListArea {
  int number = 0;
  std::string folder;                              // no "/" at its end
  std::shared_ptr<const AreaUploaders> uploaders;  // none when the area has no record
  std::shared_ptr<const ListingFile> listing;      // none: the descriptions are copied
};

// Where a row's description lies in its area's listing, for rows read apart from their list
// (ListRows::Append); none for a header and a file the listing lacks.
struct ListingPlace {
  bool listed = false;
  std::uint32_t begin = 0;  // a listing is read to LongestListingFile (16 MB): 32 bits hold it
  std::uint32_t bytes = 0;
  std::uint32_t check = 0;  // ListingFile::Check of its entry's bytes
  std::uint32_t lines = 0;
};

// A file list's rows, one of 40 bytes a file: a big area's list holds 100,000. The names (and
// a name on disk that differs in case) lie in the list's texts, the rest of a row is numbers.
// A description lies in the area's listing, where it is read again when the row is shown, or
// (a search's few rows, a list of many areas) is copied into the list's texts. A row as the
// screens show it (Entry) is made only for the rows shown.
class ListRows {
 public:
  // Where a list is now, to go back to (CutTo).
  struct Mark {
    std::size_t rows = 0;
    std::size_t areas = 0;
    std::uint32_t texts = 0;
  };

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Room for this many rows in all; more than it has grows it at least twice.
  void reserve(std::size_t rows);
  Mark Here() const { return {rows_.size(), areas_.size(), texts_.End()}; }
  // Lets go of every row, area and text added after the mark.
  void CutTo(const Mark& mark);

  // The rows added from now on belong to area.
  void BeginArea(ListArea area);
  const ListArea* LastArea() const { return areas_.empty() ? nullptr : &areas_.back(); }
  // A row of the last area begun: a header as it is shown, or a file by its listed name (or
  // its name on disk when no line lists it), on disk under diskName (empty: not on disk).
  void AddHeader(std::string_view text);
  void AddFile(std::string_view name, std::string_view diskName);
  // The last row's facts, as read with the names.
  void SetFacts(std::uint64_t size, std::int64_t modified);
  // The last row's description: lines that lie in the area's listing at [begin, end), whose
  // bytes had that ListingFile::Check, read again when it is shown; or shown lines, copied.
  void DescribeFromListing(std::size_t begin, std::size_t end, std::size_t lines,
                           std::uint32_t check);
  template <typename Lines>
  void Describe(const Lines& lines) {
    std::string text;
    std::size_t count = 0;
    for (const auto& line : lines) {
      if (count == MostLines) break;
      if (count++ != 0) text += '\n';
      text += line;
    }
    DescribeCopied(text, count);
  }
  // A row the screens made (a test's, a list's own): its texts are copied.
  void push_back(const AreaEntry& entry, int area);
  // The rows of other (an area read apart, on another thread) added after these, their texts
  // copied; with listing and a place for each row, they read their descriptions back from it
  // where the places say instead of keeping their copies.
  void Append(const ListRows& other, const std::shared_ptr<const ListingFile>& listing = nullptr,
              const std::vector<ListingPlace>& places = {});

  bool Header(std::size_t i) const { return rows_[i].flags & IsHeader; }
  bool Offline(std::size_t i) const { return !Header(i) && (rows_[i].flags & IsOffline); }
  bool FactsKnown(std::size_t i) const { return rows_[i].flags & KnowsFacts; }
  std::uint64_t Size(std::size_t i) const { return rows_[i].size; }
  std::int64_t Modified(std::size_t i) const { return rows_[i].modified; }
  int Area(std::size_t i) const { return areas_[rows_[i].area].number; }
  // The header line, or the file's name (as listed; as on disk if unlisted).
  std::string_view Text(std::size_t i) const;
  // Where the file lies; empty for a header and a file not on disk.
  std::string_view Folder(std::size_t i) const;
  std::string_view DiskName(std::size_t i) const;
  std::string Path(std::size_t i) const;
  // Who uploaded it, when Quibe placed it; none for a header. It lives as the list.
  const Uploader* UploadedBy(std::size_t i) const;
  // Its description lines as the screens show them; none when its listing no longer holds
  // them where they were.
  std::vector<std::string> Description(std::size_t i) const;
  // The row as the screens show it.
  AreaEntry Entry(std::size_t i) const;

  // Reads the size and date of a file on disk when they are not known yet (through dates,
  // when given, as FactsReader does); a file that has gone meanwhile becomes offline.
  void KnowFacts(std::size_t i, FactsReader* dates = nullptr);

 private:
  static constexpr std::size_t MostLines = 255;  // a row keeps no more (a listing's are 60)
  enum Flags : std::uint8_t { IsHeader = 1, IsOffline = 2, KnowsFacts = 4, InListing = 8 };
  struct Row {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint32_t text = 0;         // in texts_: the name, and right after it diskNameBytes
    std::uint32_t description = 0;  // in texts_, or its offset in the listing
    std::uint32_t descriptionBytes = 0;
    std::uint32_t check = 0;  // of its entry's bytes in the listing
    std::uint16_t area = 0;   // in areas_
    std::uint16_t textBytes = 0;
    std::uint8_t diskNameBytes = 0;  // 0: its name on disk is its text
    std::uint8_t lines = 0;
    std::uint8_t flags = 0;
  };
  static_assert(sizeof(Row) <= 40);

 public:
  static constexpr std::size_t RowBytes = sizeof(Row);

 private:
  void Add(Row row, std::string_view text, std::string_view diskName);
  void DescribeCopied(std::string_view text, std::size_t lines);
  void MakeOffline(std::size_t i) { rows_[i].flags |= IsOffline; }

  std::vector<Row> rows_;
  std::vector<ListArea> areas_;
  TextShelf texts_;
};

// Whether a row is a file on the disk dated newSince or later; its date is read first.
bool IsNew(ListRows& items, std::size_t row, std::int64_t newSince);

}  // namespace quibe::terminal
