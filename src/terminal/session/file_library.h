#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/file_batch.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"
#include "terminal/screens/batch_screen.h"
#include "terminal/screens/file_list_screen.h"
#include "terminal/session/library_areas.h"
#include "terminal/session/session_log.h"

namespace quibe::terminal {

// Who the caller is, for what is new to him.
struct LibraryCaller {
  std::string name;      // empty: none known, and no record of his calls is kept
  int lastCallDate = 0;  // YYYYMMDD from the drop file; 0: not given
  int newDays = 14;      // the sysop's default when nothing gives the last call
};

// The data word that makes a list of new files only (the new-files scan over its areas).
inline constexpr std::string_view NewOnlyWord = "/NEW";

// The file library of one session: lists, searches and the caller's batch, over the areas
// of the board that the host file sets up, each list checking the caller's access to every
// area its data text names. A list or the batch screen ends with what the caller asked for
// there (a D: the batch to be sent); the library sends nothing itself.
class FileLibrary {
 public:
  // What is new to the caller is what is dated on or after his last call: the drop file's
  // date, else Quibe's record of his calls (last_calls.h), else caller.newDays ago. The
  // record is set to this session's start when it ends, however it ends.
  FileLibrary(Host& host, CallerInput& input, TerminalOutput& output, const SessionLog& log,
              std::string systemDirectory, std::uint32_t bitsPerSecond, LibraryCaller caller = {});
  ~FileLibrary();
  FileLibrary(const FileLibrary&) = delete;
  FileLibrary& operator=(const FileLibrary&) = delete;

  // Files dated then or later are new to the caller (seconds since 1970).
  std::int64_t NewSince() const { return newSince_; }

  // The caller's batch, for the whole session.
  FileBatch& Batch() { return batch_; }
  const FileBatch& Batch() const { return batch_; }

  // The file list of the areas the data text names (those the caller may see and that are
  // set up), with "/NEW" the new files only; function is whose log lines and notices they
  // are. None when there is nothing to list: a notice has said why.
  std::optional<FileListView> AreaList(std::int16_t function, std::string_view data);
  // The files of the data text's areas that match what the caller types at the prompt: by
  // name (FileNameSearchFunction, * and ? allowed) or by a keyword in the name or the
  // description (any other). None when no area named is set up (a notice says so), when he
  // typed nothing, or when nothing matches (a line says so).
  std::optional<FileListView> SearchList(std::int16_t function, std::string_view data);
  // Runs the list until the caller leaves it (Escape) or asks for his batch (Download); the
  // list keeps his file and page, and is run again after the download with the counts as
  // they are then. His choice of order holds for every list of the session.
  FileListEnd Browse(FileListView& view);
  // The batch screen, until Escape or a D (Download).
  BatchEnd EditBatch();

  // The areas as the library reads them now, for a function that needs them (a transfer
  // checks a file again before it sends it).
  LibraryAreas Areas() const;

  // One more download of the file, in the host's count of them (download_counts.h).
  void CountDownload(int area, std::string_view name);

  // The caller's line speed from the drop file; 0 when it is not known.
  std::uint32_t BitsPerSecond() const { return bitsPerSecond_; }

 private:
  // The areas of a data text the caller may see, in the order named; words that are no
  // area, and areas that are hidden or missing, go to the log.
  std::vector<const LibraryArea*> SelectAreas(std::int16_t function, std::string_view data,
                                              const LibraryAreas& areas);
  // Whether the data text asks for the new files only.
  static bool AsksNewOnly(std::string_view data);
  // The log's line of a listed area, whose rows are items from from on.
  void LogListing(std::int16_t function, int area, const ListRows& items, std::size_t from) const;
  // The first rows of one area for view, the rest read by the list after its first page
  // (FileListView::rest); false (and the log told) when its directory cannot be read.
  bool FirstItems(std::int16_t function, const LibraryArea& area, FileListView& view);
  Host& host_;
  CallerInput& input_;
  TerminalOutput& output_;
  const SessionLog& log_;
  std::string systemDirectory_;
  std::uint32_t bitsPerSecond_;
  FileBatch batch_;
  LibraryCaller caller_;
  std::int64_t started_;
  std::int64_t newSince_;
  FileOrder order_ = FileOrder::Listing;  // the caller's choice in any list, for the session
};

}  // namespace quibe::terminal
