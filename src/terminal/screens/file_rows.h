#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/library/area_files.h"

namespace quibe::terminal {

// A row of a file list as the screens draw it: a file (or a listing's header) of an area. A
// list holds its rows smaller (ListRows) and makes one of these only for a row it shows.
struct FileListItem {
  [[no_unique_address]] AreaEntry entry;
  int area = 0;
  std::uint64_t downloads = 0;  // how often it has been downloaded, as the host counts it
};

// A size as a list shows it in at most 7 columns: bytes up to 999999, then 1.2M, 3.4G.
std::string SizeText(std::uint64_t bytes);
// A size standing alone (a batch's total): as SizeText, with the word "bytes" where it has
// no unit of its own.
std::string TotalSizeText(std::uint64_t bytes);
// A file's date, in the board's local time: 2024-05-01.
std::string DateText(std::int64_t secondsSince1970);
// A duration as a caller reads it: 45 s, 3 min 20 s, 2 h 5 min.
std::string DurationText(std::uint64_t seconds);

// Text of the caller's code page cut to at most `columns` characters.
std::string Cut(std::string_view text, std::size_t columns);

// One row of a file list, 79 columns: the tag mark, the name (under the highlight bar when
// highlighted), size or "offline", date and the description's first line; with showArea,
// the area's number first. A header is shown as it is.
// A new file has a mark after its date; a file downloaded before has its count before its
// description.
std::string FileRowText(const FileListItem& item, bool tagged, bool highlighted, bool showArea,
                        bool fresh = false);

// The title line (row 1) and the top frame with its label of at most 10 characters (row 2).
std::string FileListTitle(std::string_view title);
std::string FileListTopFrame(std::string_view label);
// The bottom frame (row 23) with a detail of the highlighted file in it and the mark
// "more" or "end.".
std::string FileListBottomFrame(std::string_view detail, bool more);

}  // namespace quibe::terminal
