/*
 * Builds and reads a compact list of file rows, whose texts lie in one shared shelf and whose
 * common facts lie in an area that rows name by index. A caller begins an area, adds a header or
 * file, then gives that row its facts and description; those steps act on rows_.back(), so a row
 * must be there. Append joins a list built apart by moving its area indexes and text offsets over
 * to this one's. The readers turn the numbers back into texts, taking a description from the shelf
 * or from the area's listing as InListing says.
 */
#include "terminal/library/list_rows.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/ascii_text.h"

namespace quibe::terminal {

// With rows held and room for 1,000, asking for 1,010 takes 2,000; taking just what is asked would
// move all the rows again for each small area.
void ListRows::reserve(std::size_t rows) {
  if (rows <= rows_.capacity()) return;
  // A list of many areas asks for room area by area: it grows as a vector would.
  rows_.reserve(rows_.empty() ? rows : std::max(rows, 2 * rows_.capacity()));
}

// Take the mark between rows: a row from before it that is described after it would point at a
// text that is cut here.
void ListRows::CutTo(const Mark& mark) {
  if (mark.rows < rows_.size()) rows_.resize(mark.rows);
  if (mark.areas < areas_.size()) areas_.resize(mark.areas);
  texts_.Cut(mark.texts);
}

void ListRows::BeginArea(ListArea area) { areas_.push_back(std::move(area)); }

void ListRows::Add(Row row, std::string_view text, std::string_view diskName) {
  // The index below is areas_.size() - 1, which would wrap round with no area begun.
  if (areas_.empty()) BeginArea({});
  // A list holds at most 65,536 areas (a board has at most 32,767): later ones share the
  // last one's place. A name is at most 255 bytes on disk and in a listing, a header line
  // 1,024: longer ones are cut.
  row.area = static_cast<std::uint16_t>(
      std::min<std::size_t>(areas_.size() - 1, std::numeric_limits<std::uint16_t>::max()));
  text = text.substr(0, std::numeric_limits<std::uint16_t>::max());
  diskName = diskName.substr(0, std::numeric_limits<std::uint8_t>::max());
  // A name on disk equal to the text is not stored again. One that differs, as readme.txt listed
  // as README.TXT, is put right after the text, so one offset and two lengths find both.
  const bool ownName = !diskName.empty() && diskName != text;
  // A list whose texts fill the shelf (4 GiB) shows the rest without their names.
  const std::optional<std::uint32_t> at = texts_.Put(text, ownName ? diskName : "");
  row.text = at.value_or(0);
  row.textBytes = at ? static_cast<std::uint16_t>(text.size()) : 0;
  row.diskNameBytes = at && ownName ? static_cast<std::uint8_t>(diskName.size()) : 0;
  rows_.push_back(row);
}

void ListRows::AddHeader(std::string_view text) {
  Row row;
  row.flags = IsHeader;
  Add(row, text, {});
}

void ListRows::AddFile(std::string_view name, std::string_view diskName) {
  Row row;
  // The flag is needed because Add keeps a length of 0 both for no name on disk and for one equal
  // to the text.
  if (diskName.empty()) row.flags = IsOffline;
  Add(row, name, diskName);
}

void ListRows::SetFacts(std::uint64_t size, std::int64_t modified) {
  Row& row = rows_.back();
  row.size = size;
  row.modified = modified;
  row.flags |= KnowsFacts;
}

void ListRows::DescribeFromListing(std::size_t begin, std::size_t end, std::size_t lines,
                                   std::uint32_t check) {
  Row& row = rows_.back();
  row.check = check;
  // A listing is read to LongestListingFile (16 MB): its offsets fit in 32 bits.
  row.description = static_cast<std::uint32_t>(begin);
  row.descriptionBytes = static_cast<std::uint32_t>(end - begin);
  row.lines = static_cast<std::uint8_t>(std::min(lines, MostLines));
  row.flags |= InListing;
}

void ListRows::DescribeCopied(std::string_view text, std::size_t lines) {
  Row& row = rows_.back();
  const std::optional<std::uint32_t> at = texts_.Put(text);
  if (!at) return;  // the shelf is full: no description
  row.description = *at;
  row.descriptionBytes = static_cast<std::uint32_t>(text.size());
  row.lines = static_cast<std::uint8_t>(lines);
  // Were the flag left from an earlier DescribeFromListing, Description would take this shelf
  // offset for a place in the listing.
  row.flags &= static_cast<std::uint8_t>(~InListing);
}

void ListRows::push_back(const AreaEntry& entry, int area) {
  const std::shared_ptr<const AreaUploaders> uploaders =
      entry.place ? entry.place->uploaders : nullptr;
  const std::string_view folder = entry.Folder();
  const ListArea* last = LastArea();
  // Rows in a run with the same number, uploaders and folder share one area. The folder is not
  // compared for a header or an offline file, as Folder gives none for these, so they do not split
  // a run.
  const bool same = last && last->number == area && last->uploaders == uploaders &&
                    (entry.header || entry.Offline() || last->folder == folder);
  if (!same) BeginArea({area, std::string(folder), uploaders, nullptr});
  if (entry.header) {
    AddHeader(entry.text);
    return;
  }
  AddFile(entry.text, entry.DiskName());
  if (entry.factsKnown) SetFacts(entry.size, entry.modified);
  Describe(entry.description);
}

void ListRows::Append(const ListRows& other, const std::shared_ptr<const ListingFile>& listing,
                      const std::vector<ListingPlace>& places) {
  // Places are matched to rows by index, so they count only when there is one for each row;
  // otherwise the copied descriptions are carried over.
  const bool readBack = listing && places.size() == other.size();
  // With 3 areas here already, other's area 0 becomes 3 and its area 2 becomes 5.
  const std::size_t firstArea = areas_.size();
  for (const ListArea& area : other.areas_) {
    areas_.push_back(area);
    if (readBack) areas_.back().listing = listing;
  }
  reserve(rows_.size() + other.size());
  for (std::size_t i = 0; i < other.size(); ++i) {
    Row row = other.rows_[i];
    // As Add places a row: past 65,536 areas, in the last one's place.
    row.area = static_cast<std::uint16_t>(
        std::min<std::size_t>(firstArea + row.area, std::numeric_limits<std::uint16_t>::max()));
    // The text and the disk name behind it are copied as one piece, so their lengths stay right
    // and only the offset changes.
    const std::optional<std::uint32_t> at =
        texts_.Put(other.texts_.At(row.text, std::size_t{row.textBytes} + row.diskNameBytes));
    row.text = at.value_or(0);
    if (!at) row.textBytes = row.diskNameBytes = 0;
    // A listed place replaces whatever description the row had, and its copy is not carried over.
    // A copied description without a place moves to this shelf. A row already InListing keeps its
    // numbers, which count from the listing's start and not from a shelf.
    if (readBack && places[i].listed) {
      row.description = places[i].begin;
      row.descriptionBytes = places[i].bytes;
      row.lines = static_cast<std::uint8_t>(std::min<std::size_t>(places[i].lines, MostLines));
      row.check = places[i].check;
      row.flags |= InListing;
    } else if (!(row.flags & InListing) && row.descriptionBytes != 0) {
      const std::optional<std::uint32_t> copied =
          texts_.Put(other.texts_.At(row.description, row.descriptionBytes));
      row.description = copied.value_or(0);
      if (!copied) row.descriptionBytes = row.lines = 0;  // the shelf is full: no description
    }
    rows_.push_back(row);
  }
}

std::string_view ListRows::Text(std::size_t i) const {
  return texts_.At(rows_[i].text, rows_[i].textBytes);
}

std::string_view ListRows::Folder(std::size_t i) const {
  if (Header(i) || Offline(i)) return {};
  return areas_[rows_[i].area].folder;
}

std::string_view ListRows::DiskName(std::size_t i) const {
  if (Header(i) || Offline(i)) return {};
  const Row& row = rows_[i];
  if (row.diskNameBytes == 0) return Text(i);
  // For a text of 10 bytes at 100, the disk name begins at 110.
  return texts_.At(row.text + row.textBytes, row.diskNameBytes);
}

std::string ListRows::Path(std::size_t i) const {
  if (Header(i) || Offline(i)) return {};
  return std::string(Folder(i)) + "/" + std::string(DiskName(i));
}

const Uploader* ListRows::UploadedBy(std::size_t i) const {
  if (Header(i)) return nullptr;
  const AreaUploaders* uploaders = areas_[rows_[i].area].uploaders.get();
  if (!uploaders) return nullptr;
  // The key is the listed name in lower case, not the name on disk, so an offline file can have an
  // uploader too.
  const auto found = uploaders->find(common::LowerAscii(Text(i)));
  return found == uploaders->end() ? nullptr : &found->second;
}

std::vector<std::string> ListRows::Description(std::size_t i) const {
  const Row& row = rows_[i];
  std::vector<std::string> lines;
  if (row.flags & InListing) {
    const ListingFile* listing = areas_[row.area].listing.get();
    if (listing) {
      // ReadBack takes an end, not a length: 120 bytes at 500 are [500, 620). When it gives false
      // it has added no line, so the result stays empty.
      listing->ReadBack(row.description, std::size_t{row.description} + row.descriptionBytes,
                        Text(i), row.lines, row.check, lines);
    }
    return lines;
  }
  std::string_view text = texts_.At(row.description, row.descriptionBytes);
  lines.reserve(row.lines);
  // The count decides, not the LFs: an empty text is one empty line when lines is 1 and no line
  // when it is 0.
  for (std::size_t line = 0; line < row.lines; ++line) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

AreaEntry ListRows::Entry(std::size_t i) const {
  AreaEntry entry;
  entry.header = Header(i);
  entry.text = Text(i);
  entry.size = Size(i);
  entry.modified = Modified(i);
  entry.factsKnown = FactsKnown(i);
  if (entry.header) return entry;
  entry.description = PackedLines(Description(i));
  const std::shared_ptr<const AreaUploaders>& uploaders = areas_[rows_[i].area].uploaders;
  if (!Offline(i)) {
    entry.place = std::make_shared<const FilePlace>(FilePlace{Path(i), true, uploaders});
  } else if (uploaders) {
    // The place of an offline file only carries the uploaders, which push_back takes from there
    // when the entry is put in a list.
    entry.place = std::make_shared<const FilePlace>(FilePlace{{}, false, uploaders});
  }
  return entry;
}

void ListRows::KnowFacts(std::size_t i, FactsReader* dates) {
  if (Header(i) || Offline(i) || FactsKnown(i)) return;
  Row& row = rows_[i];
  // Either way the size and date are written straight into the row.
  const bool there = dates ? dates->Look(Folder(i), DiskName(i), row.size, row.modified)
                           : ReadFileFacts(Path(i), row.size, row.modified);
  if (!there) MakeOffline(i);
  // Set for a file that has gone too, so each later call returns at the top without looking at the
  // disk again.
  row.flags |= KnowsFacts;
}

bool IsNew(ListRows& items, std::size_t row, std::int64_t newSince) {
  // This comes first because it can change both the date and the offline flag that are tested
  // next.
  items.KnowFacts(row);
  return !items.Header(row) && !items.Offline(row) && items.Modified(row) >= newSince;
}

}  // namespace quibe::terminal
