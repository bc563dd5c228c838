#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/library/area_directory.h"
#include "terminal/library/area_files.h"
#include "terminal/library/disk_name_block.h"
#include "terminal/library/disk_names.h"
#include "terminal/library/files_listing.h"
#include "terminal/library/list_rows.h"
#include "terminal/library/listing_file.h"
#include "terminal/library/uploader_records.h"

namespace quibe::terminal {

// The listing's lines joined to the disk one at a time, as JoinListing joins them: each
// listed line as it comes, then the files the listing lacks. The directory's names are
// held in one block while they are joined; the table that finds them goes once the files
// the listing lacks are asked for, and the names once the last of those is handed out.
class ListingJoin {
 public:
  // A file's path is directory, "/" and its name; its uploader is found in uploaders.
  ListingJoin(std::vector<DiskFile> disk, std::string directory,
              std::shared_ptr<const AreaUploaders> uploaders = nullptr);
  ListingJoin(const ListingJoin&) = delete;
  ListingJoin& operator=(const ListingJoin&) = delete;

  std::size_t DiskFiles() const { return disk_.size(); }
  const std::shared_ptr<const FilePlace>& Folder() const { return folder_; }

  // A file on disk as the join finds it.
  struct Found {
    std::string_view name;  // on disk
    bool factsKnown = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
  };
  // The file on disk that a listed name means; false when none is (it is offline).
  bool Match(std::string_view listed, Found& file);
  // After the last listed line: the next file on disk that no line listed, in name order,
  // passing over those whose name wanted refuses (the same wanted each time, or none); false
  // when there is none left. Its name stays good until the next call.
  bool NextUnlistedFile(Found& file, const std::function<bool(std::string_view)>& wanted);

  // The row of one listing line, in the listing's order (before NextUnlisted).
  AreaEntry Listed(ListingEntry&& line);
  // The same for a row whose text and description are already in it.
  void Join(AreaEntry& entry);
  // After the last listed line: the next file on disk that no line listed, in name order;
  // false when there is none left.
  bool NextUnlisted(AreaEntry& entry);
  // The same, passing over the files whose name wanted refuses (the same wanted each time).
  bool NextUnlisted(AreaEntry& entry, const std::function<bool(std::string_view)>& wanted);

 private:
  DiskNameBlock disk_;
  std::shared_ptr<const FilePlace> folder_;   // the rows share it
  std::shared_ptr<const FilePlace> offline_;  // the same for the files not on disk
  std::optional<DiskNames> names_;            // until the files the listing lacks are asked for
  std::vector<bool> shown_;
  std::optional<std::vector<std::size_t>> unlisted_;  // sorted when first asked for
  std::size_t nextUnlisted_ = 0;
};

// An area's rows, one at a time: the directory (its files joined to their uploaders in the
// listing's uploader record, UploaderRecordPath) is read when it opens, the listing (up to
// LongestListingFile; a missing one, or one that is no regular file, lists nothing) a window
// at a time as the rows are asked for, and each row is joined only then. A list shows its
// first page before the rest is joined, and a search keeps only the rows it finds.
class AreaReader {
 public:
  AreaReader() = default;
  AreaReader(const AreaReader&) = delete;
  AreaReader& operator=(const AreaReader&) = delete;

  // False with error set when the directory cannot be read.
  bool Open(const std::string& directory, const std::string& listingPath, std::string& error,
            FileFacts facts = FileFacts::WhenShown);
  // At most this many rows in all (one a listing line, and one a file on disk).
  std::size_t MostRows() const;
  // The next row; false after the last.
  bool Next(AreaEntry& entry);

  // What a list's rows of this area share, for ListRows::BeginArea: with readBack, the
  // listing stays open for as long as the rows, which read their descriptions from it when
  // they are shown; without, the rows copy them.
  ListArea Area(int number, bool readBack) const;
  // The next row into rows, of the area they began last (from Area); false after the last.
  // With places, where its description lies in the listing goes there too, one a row
  // (ListRows::Append).
  bool Next(ListRows& rows, std::vector<ListingPlace>* places = nullptr);

  // What a search looks at of a row: a file's name (as listed, or on disk) and its
  // description lines as the screens show them; no lines for a file the listing lacks.
  using Finds =
      std::function<bool(std::string_view name, const std::vector<std::string_view>& description)>;
  // The next row of a file that finds takes, the others passed over without being built or
  // looked up on the disk: a search over many areas builds only the rows it shows. Headers
  // are never found. Finds must find no name alone (a file the listing lacks) that it does not
  // find with description lines, nor tell names apart by the case of A to Z: a listed file
  // passed over is then rightly passed over again among the files the listing lacks.
  bool NextFound(AreaEntry& entry, const Finds& finds);

 private:
  std::optional<ListingJoin> join_;
  // Read a window at a time; the rows that read their descriptions back from it keep it.
  std::shared_ptr<ListingFile> listing_;
  bool listingRead_ = false;
  ListingLines lines_;                 // Next's and NextFound's
  std::deque<std::string> converted_;  // its description lines converted from UTF-8
  std::vector<std::string_view> shown_;
  std::vector<std::string> shownLines_;  // Next's into rows

  bool NextListed();
  AreaEntry Row(const ListingLines& lines) const;
};

// Reads an area whole into rows, as one area of the list (AreaReader::Area(number,
// readBack)). False with error set when the directory cannot be read.
bool AddAreaRows(const std::string& directory, const std::string& listingPath, int number,
                 bool readBack, ListRows& rows, std::string& error,
                 FileFacts facts = FileFacts::WhenShown);

}  // namespace quibe::terminal
