#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/library/download_counts.h"
#include "terminal/library/file_batch.h"
#include "terminal/library/list_rows.h"
#include "terminal/line/caller_input.h"
#include "terminal/line/terminal_output.h"
#include "terminal/screens/file_order.h"
#include "terminal/screens/file_rows.h"

namespace quibe::terminal {

// Where the caller is in a list: the page's first row and the highlighted file. A list run
// again with the same view opens there.
struct FileListPlace {
  std::size_t top = 0;
  std::optional<std::size_t> current;
};

// What a file list shows: an area's files, or the matches of a search over several areas.
struct FileListView {
  std::string title;      // row 1, after Quibe's own title
  std::string label;      // in the top frame, at most 10 characters
  bool showArea = false;  // an area column first (a search's matches)
  ListRows items;
  DownloadCounts downloads;              // as the host counted them when the list was shown
  FileOrder order = FileOrder::Listing;  // as the caller chose it
  std::int64_t newSince = 0;             // files dated then or later are new (seconds, UTC)
  bool newOnly = false;                  // only the new files are shown
  FileListPlace place;                   // kept as the caller moves, in the rows of the order
  // When set, items holds only the first rows (at least a page and one more, unless that is
  // all): the list calls it once, after its first page is drawn, to add the rest, so that a
  // big area's first page is not held up by joining the rest.
  std::function<void(ListRows& items)> rest;
};

// How the caller left the list.
enum class FileListEnd { Escape, Download };

// The file list, full screen in the module's look: the title, the top frame, 20 rows a
// page, the bottom frame with the rest of the highlighted file's description, the keys on
// row 24. Up and Down move within the page (and wrap), Home and End go to its first and
// last file, Left and Right (Page Up, Page Down) page; headers are passed over. Space tags
// or untags the highlighted file in the batch and moves down; Enter shows the whole
// description; R draws the screen again; S shows the list in the next order (FileOrder),
// the highlighted file kept; N shows only the new files, or all again (new files are marked
// in any case); V shows what is inside the file (file_view.h); D ends the list for a
// download, Escape ends it.
// A file's size and date are read from the disk when its row is first drawn (the list may
// hold thousands), so the view changes as it is shown; the title's count of new files, which
// takes every date, follows the first page where the dates are not read yet. The list opens at
// view.place and leaves it where the caller was.
FileListEnd RunFileList(CallerInput& input, TerminalOutput& output, FileListView& view,
                        FileBatch& batch);

// A row as the screens draw it, made when it is shown.
FileListItem ShownItem(const FileListView& view, std::size_t row);

// The whole of one file's description and facts, a screenful at a time.
void ShowFileDetails(CallerInput& input, TerminalOutput& output, FileListItem& item);

}  // namespace quibe::terminal
