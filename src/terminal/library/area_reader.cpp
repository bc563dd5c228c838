#include "terminal/library/area_reader.h"

#include <algorithm>
#include <utility>

#include "common/ascii_text.h"

namespace quibe::terminal {

ListingJoin::ListingJoin(std::vector<DiskFile> disk, std::string directory,
                         std::shared_ptr<const AreaUploaders> uploaders)
    : disk_(disk),
      folder_(
          std::make_shared<const FilePlace>(FilePlace{std::move(directory), false, uploaders})) {
  // A file not on disk keeps who uploaded it.
  if (uploaders) offline_ = std::make_shared<const FilePlace>(FilePlace{{}, false, uploaders});
  // The files as strings are let go here, before any row is made beside their names.
  std::vector<DiskFile>().swap(disk);
  names_.emplace(disk_);
  shown_.assign(disk_.size(), false);
}

AreaEntry ListingJoin::Listed(ListingEntry&& line) {
  AreaEntry entry;
  entry.header = line.kind == ListingEntry::Kind::Header;
  entry.text = std::move(line.text);
  entry.description = line.description;
  Join(entry);
  return entry;
}

bool ListingJoin::Match(std::string_view listed, Found& file) {
  if (!names_) return false;
  const std::optional<std::size_t> index = names_->Find(listed);
  if (!index) return false;
  shown_[*index] = true;
  file.name = disk_.Name(*index);
  file.factsKnown = disk_.KnownFacts(*index, file.size, file.modified);
  return true;
}

void ListingJoin::Join(AreaEntry& entry) {
  if (entry.header || !names_) return;
  if (Found file; Match(entry.text, file)) {
    entry.Place(folder_, file.name);
    entry.factsKnown = file.factsKnown;
    if (file.factsKnown) {
      entry.size = file.size;
      entry.modified = file.modified;
    }
  } else {
    entry.place = offline_;
  }
}

bool ListingJoin::NextUnlistedFile(Found& file,
                                   const std::function<bool(std::string_view)>& wanted) {
  if (!unlisted_) {
    // No name is looked up once the listing is joined.
    names_.reset();
    // The files no line listed that are wanted, in name order.
    unlisted_.emplace();
    for (std::size_t i = 0; i < disk_.size(); ++i) {
      if (!shown_[i] && (!wanted || wanted(disk_.Name(i)))) unlisted_->push_back(i);
    }
    std::vector<bool>().swap(shown_);
    std::sort(unlisted_->begin(), unlisted_->end(),
              [this](std::size_t a, std::size_t b) { return disk_.Name(a) < disk_.Name(b); });
  }
  if (nextUnlisted_ == unlisted_->size()) {
    // Every row is made: the names are not needed any more.
    disk_.Clear();
    std::vector<std::size_t>().swap(*unlisted_);
    nextUnlisted_ = 0;
    return false;
  }
  const std::size_t index = (*unlisted_)[nextUnlisted_++];
  file.name = disk_.Name(index);
  file.factsKnown = disk_.KnownFacts(index, file.size, file.modified);
  return true;
}

bool ListingJoin::NextUnlisted(AreaEntry& entry) { return NextUnlisted(entry, {}); }

bool ListingJoin::NextUnlisted(AreaEntry& entry,
                               const std::function<bool(std::string_view)>& wanted) {
  Found file;
  if (!NextUnlistedFile(file, wanted)) return false;
  entry = AreaEntry();
  entry.text = file.name;
  entry.place = folder_;
  entry.factsKnown = file.factsKnown;
  if (file.factsKnown) {
    entry.size = file.size;
    entry.modified = file.modified;
  }
  return true;
}

bool AreaReader::Open(const std::string& directory, const std::string& listingPath,
                      std::string& error, FileFacts facts) {
  std::vector<DiskFile> disk;
  std::string real;
  if (!ReadAreaNames(directory, listingPath, disk, real, error, facts)) return false;
  // Shared by the rows with their folder: the record is read once, and a row finds its
  // uploader in it when it is asked for.
  std::shared_ptr<const AreaUploaders> uploaders;
  if (AreaUploaders record = ReadUploaderRecords(listingPath); !record.empty()) {
    uploaders = std::make_shared<const AreaUploaders>(std::move(record));
  }
  join_.emplace(std::move(disk), std::move(real), std::move(uploaders));
  listing_ = std::make_shared<ListingFile>(listingPath);
  listingRead_ = false;
  return true;
}

std::size_t AreaReader::MostRows() const {
  if (!join_) return 0;
  // An entry takes a line of at least two bytes, but the last.
  const std::uint64_t lines = listing_ ? listing_->Size() / 2 + 1 : 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(lines, MostListingEntries)) +
         join_->DiskFiles();
}

bool AreaReader::NextListed() {
  if (listingRead_) return false;
  if (listing_->NextLines(lines_)) return true;
  // Its window is let go; only the rows that read their descriptions back keep the file.
  listingRead_ = true;
  listing_.reset();
  return false;
}

AreaEntry AreaReader::Row(const ListingLines& lines) const {
  AreaEntry entry;
  entry.header = lines.kind == ListingEntry::Kind::Header;
  entry.text = entry.header ? ShownText(lines.text) : std::string(lines.text);
  std::vector<std::string> shown;
  shown.reserve(lines.description.size());
  for (const std::string_view line : lines.description) shown.push_back(ShownText(line));
  entry.description = PackedLines(shown);
  return entry;
}

bool AreaReader::Next(AreaEntry& entry) {
  if (!join_) return false;
  if (NextListed()) {
    entry = Row(lines_);
    join_->Join(entry);
    return true;
  }
  return join_->NextUnlisted(entry);
}

ListArea AreaReader::Area(int number, bool readBack) const {
  if (!join_) return {number, {}, nullptr, nullptr};
  const FilePlace& folder = *join_->Folder();
  return {number, folder.where, folder.uploaders, readBack ? listing_ : nullptr};
}

bool AreaReader::Next(ListRows& rows, std::vector<ListingPlace>* places) {
  if (!join_) return false;
  ListingJoin::Found file;
  if (places) places->emplace_back();
  if (NextListed()) {
    if (lines_.kind == ListingEntry::Kind::Header) {
      rows.AddHeader(ShownText(lines_.text));
      return true;
    }
    const bool found = join_->Match(lines_.text, file);
    rows.AddFile(lines_.text, found ? file.name : std::string_view());
    if (found && file.factsKnown) rows.SetFacts(file.size, file.modified);
    const ListArea* area = rows.LastArea();
    const bool readBack = area && area->listing;
    if (readBack || places) {
      const std::uint32_t check = ListingFile::Check(listing_->Bytes(lines_));
      if (places) {
        places->back() = {true, static_cast<std::uint32_t>(lines_.begin),
                          static_cast<std::uint32_t>(lines_.end - lines_.begin), check,
                          static_cast<std::uint32_t>(lines_.description.size())};
      }
      if (readBack) {
        rows.DescribeFromListing(lines_.begin, lines_.end, lines_.description.size(), check);
        return true;
      }
    }
    shownLines_.clear();
    for (const std::string_view line : lines_.description) shownLines_.push_back(ShownText(line));
    rows.Describe(shownLines_);
    return true;
  }
  if (!join_->NextUnlistedFile(file, {})) {
    if (places) places->pop_back();
    return false;
  }
  rows.AddFile(file.name, file.name);
  if (file.factsKnown) rows.SetFacts(file.size, file.modified);
  return true;
}

bool AreaReader::NextFound(AreaEntry& entry, const Finds& finds) {
  if (!join_) return false;
  while (NextListed()) {
    if (lines_.kind == ListingEntry::Kind::Header) continue;
    // Lines in plain ASCII are matched where they lie; only the others are converted.
    converted_.clear();
    shown_.clear();
    for (const std::string_view line : lines_.description) {
      const bool plain = std::all_of(line.begin(), line.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      shown_.push_back(plain ? line : std::string_view(converted_.emplace_back(ShownText(line))));
    }
    // A file passed over is not looked up: taken for one the listing lacks, it is found by
    // its name alone, which finds it no more than its name and description did.
    if (!finds(lines_.text, shown_)) continue;
    entry = Row(lines_);
    join_->Join(entry);
    return true;
  }
  static const std::vector<std::string_view> NoLines;
  if (!join_->NextUnlisted(entry,
                           [&finds](std::string_view name) { return finds(name, NoLines); })) {
    return false;
  }
  return true;
}

bool AddAreaRows(const std::string& directory, const std::string& listingPath, int number,
                 bool readBack, ListRows& rows, std::string& error, FileFacts facts) {
  AreaReader reader;
  if (!reader.Open(directory, listingPath, error, facts)) return false;
  rows.reserve(rows.size() + reader.MostRows());
  rows.BeginArea(reader.Area(number, readBack));
  while (reader.Next(rows)) {
  }
  return true;
}

}  // namespace quibe::terminal
