/*
 * Builds the file lists a caller sees in one session and runs them on his screen. AreaList and
 * SearchList turn a data text into the areas he may see and then into a view, or tell him why
 * there is none; Browse runs that view and can be given it again. The lists share the session's
 * sort order and the time from which files are new. A long single area is read in two steps, the
 * second through a callback that uses the library, so such a view must not be run once its library
 * is gone.
 */
#include "terminal/session/file_library.h"

#include <ctime>
#include <memory>

#include "common/ascii_text.h"
#include "terminal/library/area_files.h"
#include "terminal/library/area_lists.h"
#include "terminal/library/area_reader.h"
#include "terminal/library/area_search.h"
#include "terminal/library/data_words.h"
#include "terminal/library/download_counts.h"
#include "terminal/library/file_match.h"
#include "terminal/library/last_calls.h"
#include "terminal/screens/batch_screen.h"
#include "terminal/screens/file_order.h"
#include "terminal/screens/line_input.h"
#include "terminal/screens/menu_screens.h"
#include "terminal/screens/paged_cursor.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/session/menu_function_table.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

// What a caller may type at the search prompts.
constexpr int LongestSearchText = 40;

const char* ChangeName(FileBatch::Change change) {
  switch (change) {
    case FileBatch::Change::Added:
      return "added";
    case FileBatch::Change::Removed:
      return "removed";
    case FileBatch::Change::Cleared:
      return "cleared";
  }
  return "changed";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The start of a day as YYYYMMDD, in the board's local time.
std::int64_t StartOfDay(int date) {
  std::tm day = {};
  // tm counts years from 1900 and months from 0: 20240305 becomes 124, 2 and 5.
  day.tm_year = date / 10000 - 1900;
  day.tm_mon = date / 100 % 100 - 1;
  day.tm_mday = date % 100;
  // Lets mktime work out whether summer time holds on that day; a fixed 0 would put a summer
  // midnight an hour off.
  day.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&day));
}

// The sources are tried in order of preference. A drop file date has no time of day, so that whole
// day counts as new, while the record gives an exact second. The fallback widens newDays before
// multiplying, so that a large number of days does not overflow int; 14 days take off 1,209,600
// seconds.
std::int64_t NewSinceOf(const std::string& systemDirectory, const LibraryCaller& caller,
                        std::int64_t now) {
  if (caller.lastCallDate != 0) return StartOfDay(caller.lastCallDate);
  if (const auto recorded = ReadLastCall(systemDirectory, caller.name)) return *recorded;
  return now - static_cast<std::int64_t>(caller.newDays) * 24 * 60 * 60;
}

// When a list reads its files' dates.
FileFacts FactsFor(bool newOnly, FileOrder order) {
  return newOnly || order == FileOrder::Date || order == FileOrder::Size ? FileFacts::WithNames
                                                                         : FileFacts::WhenShown;
}

}  // namespace

// newSince_ is worked out from systemDirectory_, caller_ and started_, so those must stay declared
// before it in the class: members are initialised in the order of declaration, not of this list.
FileLibrary::FileLibrary(Host& host, CallerInput& input, TerminalOutput& output,
                         const SessionLog& log, std::string systemDirectory,
                         std::uint32_t bitsPerSecond, LibraryCaller caller)
    : host_(host),
      input_(input),
      output_(output),
      log_(log),
      systemDirectory_(std::move(systemDirectory)),
      bitsPerSecond_(bitsPerSecond),
      caller_(std::move(caller)),
      started_(static_cast<std::int64_t>(std::time(nullptr))),
      newSince_(NewSinceOf(systemDirectory_, caller_, started_)) {
  // The observer keeps this, which holds because the class can be neither copied nor moved. A
  // change that comes without a file is logged with area 0 and an empty name.
  batch_.SetObserver([this](FileBatch::Change change, const BatchFile* file, std::size_t count) {
    log_.Batch(ChangeName(change), file != nullptr ? file->area : 0,
               file != nullptr ? std::string_view(file->name) : std::string_view(), count);
  });
}

FileLibrary::~FileLibrary() {
  std::string error;
  // The session's start is recorded, not its end, so that files dated during this call can still
  // count as new at the next one. A destructor has no result to return, so a failure goes to the
  // log.
  if (!RecordLastCall(systemDirectory_, caller_.name, started_, error)) {
    log_.Note(ListFilesFunction, "the caller's last call is not kept: " + error);
  }
}

LibraryAreas FileLibrary::Areas() const {
  std::string problem;
  LibraryAreas areas = LibraryAreas::Read(systemDirectory_, problem);
  if (!problem.empty()) log_.Note(0, problem);
  return areas;
}

std::vector<const LibraryArea*> FileLibrary::SelectAreas(std::int16_t function,
                                                         std::string_view data,
                                                         const LibraryAreas& areas) {
  const AreaSelection selection = ReadAreaWords(data);
  for (const std::string& word : selection.otherWords) {
    // The new-only word arrives among the words that are no area. AsksNewOnly looks for it
    // separately, so here it is skipped without a log line.
    if (common::SameIgnoringCase(word, NewOnlyWord)) continue;
    log_.Note(function, "the word " + Quoted(word) + " names no area: passed over");
  }
  if (selection.every) return areas.AllVisible(host_);
  std::vector<const LibraryArea*> chosen;
  for (int number : selection.areas) {
    if (const LibraryArea* area = areas.Visible(number, host_)) {
      chosen.push_back(area);
    } else {
      log_.Note(function, "area " + std::to_string(number) +
                              " is not one the caller may see: "
                              "passed over");
    }
  }
  return chosen;
}

bool FileLibrary::AsksNewOnly(std::string_view data) {
  for (const std::string& word : ReadAreaWords(data).otherWords) {
    if (common::SameIgnoringCase(word, NewOnlyWord)) return true;
  }
  return false;
}

void FileLibrary::LogListing(std::int16_t function, int area, const ListRows& items,
                             std::size_t from) const {
  const AreaListed counted = CountListed(items, from);
  log_.Listing(function, area, counted.files, counted.offline);
}

bool FileLibrary::FirstItems(std::int16_t function, const LibraryArea& area, FileListView& view) {
  // Shared because the reader has to outlive this function: the read lambda below holds a copy,
  // and view.rest holds a copy of that lambda, so a later call goes on where the first page
  // stopped.
  const auto reader = std::make_shared<AreaReader>();
  std::string error;
  if (!reader->Open(area.directory, area.listing, error)) {
    log_.Note(function, "area " + std::to_string(area.number) + ": " + error);
    return false;
  }
  // Room for every row at once: a big area's rows are never held twice while they grow.
  view.items.reserve(reader->MostRows());
  // Its descriptions are read from its listing, kept open, as its rows are shown.
  view.items.BeginArea(reader->Area(area.number, true));
  const auto read = [reader](ListRows& items, std::size_t most) {
    while (items.size() < most && reader->Next(items)) {
    }
  };
  // One row more than a page is asked for, to tell whether anything follows. With 20 rows or fewer
  // the area is complete and rest stays unset; a 21st row stays in the list and is not read again.
  read(view.items, ListPageRows + 1);
  if (view.items.size() <= ListPageRows) return true;  // all of it
  // Takes the rows as a parameter instead of capturing view, which AreaList returns by value, and
  // copies the area's number, since the areas are local to AreaList. The largest size_t means no
  // limit. The listing is logged here, over the rows from 0, because the counts are not known
  // earlier; AreaList logs it itself only when rest is unset.
  view.rest = [this, read, function, number = area.number](ListRows& items) {
    read(items, static_cast<std::size_t>(-1));
    LogListing(function, number, items, 0);
  };
  return true;
}

void FileLibrary::CountDownload(int area, std::string_view name) {
  std::string error;
  // The namespace is needed: inside the class the plain name finds this member, which hides the
  // free function.
  if (!terminal::CountDownload(systemDirectory_, area, name, error)) {
    log_.Note(DownloadFunction,
              "the download of " + std::string(name) + " is not counted: " + error);
  }
}

FileListEnd FileLibrary::Browse(FileListView& view) {
  view.order = order_;
  view.newSince = newSince_;
  view.downloads = ReadDownloadCounts(systemDirectory_);
  const FileListEnd end = RunFileList(input_, output_, view, batch_);
  // The caller may have changed the order while the list ran. Kept here, it starts his next list,
  // and in AreaList an order other than Listing rules out showing the first page early.
  order_ = view.order;
  return end;
}

std::optional<FileListView> FileLibrary::AreaList(std::int16_t function, std::string_view data) {
  const LibraryAreas areas = Areas();
  const std::vector<const LibraryArea*> chosen = SelectAreas(function, data, areas);
  if (chosen.empty()) {
    ShowNoticeScreen(input_, output_, function, MenuFunctionName(function),
                     {"There is no such file area on this board."});
    return std::nullopt;
  }
  FileListView view;
  view.label = "Area files";
  view.showArea = chosen.size() > 1;
  view.newOnly = AsksNewOnly(data);
  std::size_t shownAreas = 0;
  std::vector<std::string> problems;
  // One area in the listing's order shows its first page before the rest is read. Every
  // date is needed at once for the new files alone or an order by date or size; otherwise
  // the title's count of new files reads them after the first page is drawn.
  const bool pageFirst = chosen.size() == 1 && !view.newOnly && order_ == FileOrder::Listing;
  const auto notSetUp = [&](const LibraryArea& area) {
    log_.Note(function, "area " + std::to_string(area.number) + " has no files directory");
    problems.push_back("The files of area " + std::to_string(area.number) + ", " + area.name +
                       ", are not set up on this board.");
  };
  // Unlike notSetUp this writes no log line, because both places that use it have the error logged
  // already, FirstItems by itself and the ListAreas callback just before the call.
  const auto cannotBeRead = [&](const LibraryArea& area) {
    problems.push_back("The files of area " + std::to_string(area.number) + ", " + area.name +
                       ", cannot be read now.");
  };
  const LibraryArea& only = *chosen.front();
  if (pageFirst && !only.setUp) {
    notSetUp(only);
  } else if (pageFirst && !FirstItems(function, only, view)) {
    cannotBeRead(only);
  } else if (pageFirst) {
    if (!view.rest) LogListing(function, only.number, view.items, 0);
  } else {
    std::vector<ListedArea> listed;
    listed.reserve(chosen.size());
    for (const LibraryArea* area : chosen) {
      listed.push_back({area->number, area->setUp, area->directory, area->listing});
    }
    // The index given to the callback is a place in listed, which was filled in the order of
    // chosen, so it serves for both. Keep the two in step: leaving an area out of one would put
    // names and errors on the wrong areas.
    ListAreas(listed, FactsFor(view.newOnly, order_),
              view.newOnly ? std::optional<std::int64_t>(newSince_) : std::nullopt, view.items,
              [&](std::size_t index, const AreaListed& got) {
                const LibraryArea& area = *chosen[index];
                if (!area.setUp) {
                  notSetUp(area);
                } else if (!got.read) {
                  log_.Note(function, "area " + std::to_string(area.number) + ": " + got.error);
                  cannotBeRead(area);
                } else {
                  log_.Listing(function, area.number, got.files, got.offline);
                  shownAreas += got.shown;
                }
              });
  }
  // The collected problems reach the caller only when the list is empty; if another area gave
  // files, he sees those and the problems stay in the log. For new files the general sentence is
  // put first, so the fallback text below is met only by full lists.
  if (view.items.empty()) {
    if (view.newOnly) {
      problems.insert(problems.begin(),
                      "No file is new since " + DateText(newSince_) +
                          (chosen.size() == 1 ? " in this area." : " in these areas."));
    }
    if (problems.empty()) problems.push_back("There are no files in this area yet.");
    ShowNoticeScreen(input_, output_, function, MenuFunctionName(function), problems);
    return std::nullopt;
  }
  view.title = chosen.size() == 1
                   ? "Area " + std::to_string(chosen.front()->number) + ": " + chosen.front()->name
                   : std::to_string(view.newOnly ? shownAreas : chosen.size()) +
                         (view.newOnly && shownAreas == 1 ? " file area" : " file areas");
  return view;
}

std::optional<FileListView> FileLibrary::SearchList(std::int16_t function, std::string_view data) {
  const LibraryAreas areas = Areas();
  std::vector<const LibraryArea*> chosen;
  // Areas not set up are dropped without a word as long as one is left to search. The check comes
  // before the prompt, so that nobody types a search that has nowhere to look.
  for (const LibraryArea* area : SelectAreas(function, data, areas)) {
    if (area->setUp) chosen.push_back(area);
  }
  if (chosen.empty()) {
    ShowNoticeScreen(input_, output_, function, MenuFunctionName(function),
                     {"None of the file areas asked for is set up on this board."});
    return std::nullopt;
  }
  const bool byName = function == FileNameSearchFunction;
  const std::string typed =
      AskOnPromptRow(input_, output_,
                     byName ? PromptWord("File") + " " + PromptWord("name") + roles::Note +
                                  " (* and ? allowed): " + roles::Text
                            : PromptWord("Keyword") + roles::Note + ": " + roles::Text,
                     LongestSearchText)
          .value_or("");  // Escape asks for nothing, as an empty line does
  if (typed.empty()) return std::nullopt;

  FileListView view;
  view.label = "File match";
  view.showArea = true;
  std::vector<SearchedArea> searched;
  searched.reserve(chosen.size());
  for (const LibraryArea* area : chosen) searched.push_back({area->directory, area->listing});
  // Called on the search's threads at once: it reads only typed and byName.
  const AreaReader::Finds finds = [&typed, byName](std::string_view name,
                                                   const std::vector<std::string_view>& lines) {
    return SearchFinds(name, lines, typed, byName);
  };
  // The log and the view's rows are touched in this callback and not in finds, which runs on
  // several threads. The index leads back to chosen, as searched was filled in the same order.
  SearchAreas(searched, finds, [&](std::size_t index, AreaFound& found) {
    const LibraryArea& area = *chosen[index];
    if (!found.read) {
      log_.Note(function, "area " + std::to_string(area.number) + ": " + found.error);
      return;
    }
    // A search's few rows copy their descriptions.
    for (const AreaEntry& entry : found.rows) view.items.push_back(entry, area.number);
  });
  log_.Search(function, typed, chosen.size(), view.items.size());
  if (view.items.empty()) {
    // The typed text may be 40 characters long and is shortened for the row. With 30 characters,
    // message and continue prompt take 78 columns of the 79; with 40 they would take 88.
    ShowLineMessage(input_, output_,
                    roles::Error + std::string("No file matches ") + Quoted(Cut(typed, 30)) + ".");
    return std::nullopt;
  }
  // The areas counted are those searched, not those with a match: three matches from one of two
  // areas read as 3 files named like "*.ZIP" in 2 areas.
  view.title = std::to_string(view.items.size()) + (view.items.size() == 1 ? " file" : " files") +
               (byName ? " named like " : " with ") + Quoted(Cut(typed, 30)) + " in " +
               std::to_string(chosen.size()) + (chosen.size() == 1 ? " area" : " areas");
  return view;
}

BatchEnd FileLibrary::EditBatch() {
  return RunBatchScreen(input_, output_, batch_, bitsPerSecond_);
}

}  // namespace quibe::terminal
