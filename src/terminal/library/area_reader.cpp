#include "terminal/library/area_reader.h"

#include <algorithm>
#include <utility>

#include "common/ascii_text.h"
#include "common/whole_files.h"

namespace quibe::terminal {

namespace {

// At most LongestListingFile bytes of the file (a longer one is cut there); empty when it
// cannot be opened or is no regular file, what was read when a read fails.
std::string ReadListingBytes(const std::string& path) {
  std::string bytes;
  if (common::ReadWholeFile(path, bytes, LongestListingFile) == common::ReadFailure::TooLong) {
    bytes.resize(LongestListingFile);
  }
  return bytes;
}

}  // namespace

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

void ListingJoin::Join(AreaEntry& entry) {
  if (entry.header || !names_) return;
  if (const std::optional<std::size_t> index = names_->Find(entry.text)) {
    entry.Place(folder_, disk_.Name(*index));
    shown_[*index] = true;
    entry.factsKnown = disk_.KnownFacts(*index, entry.size, entry.modified);
  } else {
    entry.place = offline_;
  }
}

bool ListingJoin::NextUnlisted(AreaEntry& entry) { return NextUnlisted(entry, {}); }

bool ListingJoin::NextUnlisted(AreaEntry& entry,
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
  entry = AreaEntry();
  entry.text = disk_.Name(index);
  entry.place = folder_;
  entry.factsKnown = disk_.KnownFacts(index, entry.size, entry.modified);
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
  bytes_ = std::make_shared<const std::string>(ReadListingBytes(listingPath));
  listing_.emplace(*bytes_);
  return true;
}

std::size_t AreaReader::MostRows() const {
  if (!join_) return 0;
  const auto lines =
      bytes_ ? static_cast<std::size_t>(std::count(bytes_->begin(), bytes_->end(), '\n')) + 1 : 0;
  return std::min(lines, MostListingEntries) + join_->DiskFiles();
}

void AreaReader::ListingRead() {
  // Its bytes are not needed any more but by the rows that see into them.
  listing_.reset();
  bytes_.reset();
}

AreaEntry AreaReader::Row(const ListingLines& lines, bool views) const {
  AreaEntry entry;
  entry.header = lines.kind == ListingEntry::Kind::Header;
  entry.text = entry.header ? ShownText(lines.text) : std::string(lines.text);
  // Lines in plain ASCII that lie in the listing as they are shown (most descriptions) are
  // seen there, not copied; any others are converted into the row's own block.
  if (views && PackedLines::SeenIn(bytes_, lines.description, entry.description)) return entry;
  std::vector<std::string> shown;
  shown.reserve(lines.description.size());
  for (const std::string_view line : lines.description) shown.push_back(ShownText(line));
  entry.description = PackedLines(shown);
  return entry;
}

bool AreaReader::Next(AreaEntry& entry) {
  if (!join_) return false;
  if (listing_ && listing_->NextLines(lines_)) {
    entry = Row(lines_, true);
    join_->Join(entry);
  } else {
    if (listing_) ListingRead();
    if (!join_->NextUnlisted(entry)) return false;
  }
  return true;
}

bool AreaReader::NextFound(AreaEntry& entry, const Finds& finds) {
  if (!join_) return false;
  while (listing_ && listing_->NextLines(lines_)) {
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
    // Copied: a few rows found must not keep a whole listing.
    entry = Row(lines_, false);
    join_->Join(entry);
    return true;
  }
  if (listing_) ListingRead();
  static const std::vector<std::string_view> NoLines;
  if (!join_->NextUnlisted(entry,
                           [&finds](std::string_view name) { return finds(name, NoLines); })) {
    return false;
  }
  return true;
}

}  // namespace quibe::terminal
