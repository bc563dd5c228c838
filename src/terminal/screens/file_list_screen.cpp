/*
 * Runs the key loop of a file list and builds the details page of one file. A place in the list is
 * looked up in two steps: the cursor holds a position in rows_, and rows_ holds the number of an
 * item in the view. A new order or filter rebuilds rows_ and leaves the items where they are. The
 * cursor must then be told before the next draw, since drawing looks its positions up in rows_.
 * Order, filter and place are kept in the caller's view, so they outlast one run.
 */
#include "terminal/screens/file_list_screen.h"

#include <algorithm>
#include <optional>

#include "terminal/screens/file_view.h"
#include "terminal/screens/paged_cursor.h"
#include "terminal/screens/screen_pages.h"
#include "terminal/wire/color_roles.h"

namespace quibe::terminal {

namespace {

class FileList {
 public:
  // The cursor's test for files captures this and reads rows_, so a FileList must stay where it
  // was made: a copy's cursor would go on asking the first object.
  FileList(CallerInput& input, TerminalOutput& output, FileListView& view, FileBatch& batch)
      : input_(input),
        output_(output),
        view_(view),
        batch_(batch),
        cursor_([this](std::size_t row) { return IsFile(row); }) {}

  FileListEnd Run() {
    // rows_ has to be filled before Place, as the cursor's test looks positions up in it.
    rows_ = Arranged();
    // A place from an earlier run, unless the list has changed under it.
    cursor_.Place(Count(), view_.place.top, view_.place.current);
    DrawAll();
    for (;;) {
      // Saved before each wait, so both ways out leave the latest place in the view.
      view_.place = {cursor_.Top(), cursor_.Current()};
      const DecodedKey key = input_.Wait();
      if (key.kind == DecodedKey::Kind::Escape) return FileListEnd::Escape;
      if (key.kind == DecodedKey::Kind::Named) {
        OnKey(key.name);
        continue;
      }
      switch (key.character) {
        case 'd':
        case 'D':
          return FileListEnd::Download;
        case ' ':
          Toggle();
          break;
        case '\r':
          if (const auto current = cursor_.Current()) {
            FileListItem item = ShownItem(view_, rows_[*current]);
            ShowFileDetails(input_, output_, item);
            DrawAll();
          }
          break;
        case 'r':
        case 'R':
          DrawAll();
          break;
        case 's':
        case 'S':
          Rearrange([this] { view_.order = NextOrder(view_.order); });
          break;
        case 'n':
        case 'N':
          ToggleNewOnly();
          break;
        case 'v':
        case 'V':
          if (const auto current = cursor_.Current()) {
            FileListItem item = ShownItem(view_, rows_[*current]);
            ShowFileView(input_, output_, item);
            DrawAll();
          }
          break;
        default:
          break;
      }
    }
  }

 private:
  std::size_t Count() const { return rows_.size(); }
  bool IsFile(std::size_t i) const { return !view_.items.Header(rows_[i]); }

  // A file off the disk shows as untagged even if the batch holds its path.
  bool Tagged(const FileListItem& item) const {
    return !item.entry.Offline() && batch_.Contains(item.entry.Path());
  }

  void DrawRow(std::size_t i) {
    ClearRow(output_, cursor_.ScreenRow(i));
    // The file's date and size have to be there before the row's text is made from them.
    view_.items.KnowFacts(rows_[i]);
    const bool fresh = IsNew(view_.items, rows_[i], view_.newSince);
    const FileListItem item = ShownItem(view_, rows_[i]);
    output_.Text(FileRowText(item, Tagged(item), cursor_.IsCurrent(i), view_.showArea, fresh));
  }

  std::string Detail() const {
    const auto current = cursor_.Current();
    if (!current) return "";
    if (view_.items.Offline(rows_[*current])) {
      return "Not on the board's disk now: it cannot be tagged.";
    }
    const std::vector<std::string> description = view_.items.Description(rows_[*current]);
    // The first line of the description is not shown here. A second line that is also the last
    // goes out uncut; with three or more lines it is cut to 50 characters and the 15 of the Enter
    // hint follow, 65 at most.
    if (description.size() < 2) return "";
    std::string detail(description[1]);
    if (description.size() > 2) detail = Cut(detail, 50) + "  (Enter: more)";
    return detail;
  }

  void DrawBottom() {
    MoveToRow(output_, FirstListRow + static_cast<int>(ListPageRows));
    output_.Text(FileListBottomFrame(Detail(), cursor_.MoreBelow()));
  }

  void DrawPrompt() {
    ClearRow(output_, PageRows + 1);
    std::string prompt = PromptKey("Arrows", roles::Note) + " " + PromptKey("Enter", roles::Note) +
                         " " + PromptKey("Escape", roles::Note) + " " +
                         PromptKey("Space", roles::Note) + " \xf9\xf9 " +
                         PromptKey(PromptWord("Download"), roles::Note) + "  " + roles::Text +
                         "Batch: " + roles::Title + std::to_string(batch_.Count()) + roles::Text +
                         (batch_.Count() == 1 ? " file, " : " files, ") + roles::Title +
                         TotalSizeText(batch_.TotalBytes());  // at most 79 columns
    output_.Text(prompt);
  }

  void DrawPage() {
    for (std::size_t i = cursor_.Top(); i < cursor_.Top() + ListPageRows; ++i) {
      // DrawRow looks i up in rows_ without a check, so rows past the end are cleared here
      // instead.
      if (i < Count()) {
        DrawRow(i);
      } else {
        ClearRow(output_, cursor_.ScreenRow(i));
      }
    }
    DrawBottom();
  }

  void DrawTitle() {
    MoveToRow(output_, 1);
    std::string shown = view_.newOnly ? ", new" : "";
    if (const std::string_view order = OrderText(view_.order); !order.empty()) {
      shown += ", " + std::string(order);
    }
    // Counted over the items, not over rows_, so the totals stay the same when only the new files
    // are shown. One reader serves the whole pass.
    std::size_t files = 0;
    std::size_t fresh = 0;
    FactsReader dates;
    ListRows& items = view_.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      items.KnowFacts(i, &dates);
      if (items.Header(i)) continue;
      ++files;
      if (IsNew(items, i, view_.newSince)) ++fresh;
    }
    // For 12 files with 3 new ones this adds 19 characters; with no order or filter named, the
    // title is then cut to ScreenColumns - 36.
    shown += "  (" + std::to_string(files) + (files == 1 ? " file, " : " files, ") +
             std::to_string(fresh) + " new)";
    // What is shown stays in sight however long the title: the title is cut first.
    output_.Text(FileListTitle(Cut(view_.title, ScreenColumns - 17 - shown.size()) + shown));
  }

  void DrawAll() {
    ClearWholeScreen(output_);
    // The title counts the files and the new ones, which takes every row and every file's
    // date. Where the rest of the rows is still to be read, or some dates are (a big area's
    // are read as its rows are drawn), the page goes to the caller first and the title
    // follows; the prompt is drawn again for the cursor's place, which sends nothing more
    // through the screen's model.
    bool titleNow = !view_.rest;
    for (std::size_t i = 0; titleNow && i < view_.items.size(); ++i) {
      titleNow = view_.items.FactsKnown(i) || view_.items.Header(i) || view_.items.Offline(i);
    }
    if (titleNow) DrawTitle();
    MoveToRow(output_, 2);
    output_.Text(FileListTopFrame(view_.label));
    DrawPage();
    DrawPrompt();
    if (titleNow) return;
    output_.Flush();
    if (view_.rest) {
      // Moved out and then set to null, since a moved-from std::function may still hold something:
      // a later DrawAll must not add the rest a second time.
      const auto rest = std::move(view_.rest);
      view_.rest = nullptr;
      rest(view_.items);
      rows_ = Arranged();
      cursor_.Resize(Count());
    }
    DrawTitle();
    DrawPrompt();
  }

  // The move a key makes, drawn: the two rows the bar left and reached, or the new page.
  void Move(PagedMove move) {
    // The old place is read before the cursor moves. A bar move draws the bottom frame too,
    // because its text belongs to the highlighted file; for a new page DrawPage does that itself.
    const std::optional<std::size_t> old = cursor_.Current();
    switch (cursor_.Move(move)) {
      case CursorChange::None:
        break;
      case CursorChange::Bar:
        if (old) DrawRow(*old);
        DrawRow(*cursor_.Current());
        DrawBottom();
        break;
      case CursorChange::Page:
        DrawPage();
        break;
    }
  }

  void OnKey(TerminalKey name) {
    if (const std::optional<PagedMove> move = PagedMoveOfKey(name)) Move(*move);
  }

  void Toggle() {
    const auto current = cursor_.Current();
    if (!current) return;
    ListRows& items = view_.items;
    const std::size_t row = rows_[*current];
    items.KnowFacts(row);
    if (items.Offline(row)) {
      Say(roles::Error + std::string("Not on the disk now: it cannot be tagged."));
      return;
    }
    // The batch keeps its own copy of the name and path: it outlives the list.
    const std::string path = items.Path(row);
    // Remove doubles as the test: true means the file was tagged and now is not, false means it
    // has to be added. A full batch ends the key here, with the bar still on the file.
    if (!batch_.Remove(path)) {
      const FileBatch::AddResult added =
          batch_.Add({items.Area(row), std::string(items.Text(row)), path, items.Size(row)});
      if (added == FileBatch::AddResult::Full) {
        Say(roles::Error + std::string("Your batch is full: ") +
            std::to_string(FileBatch::Capacity) + " files at most.");
        return;
      }
    }
    // Drawn before the move, which draws nothing when the cursor stays where it is and would then
    // leave the old tag mark on the screen.
    DrawRow(*current);
    DrawPrompt();
    Move(PagedMove::Down);
  }

  std::vector<std::size_t> Arranged() {
    return ArrangeRows(view_.items, view_.order,
                       view_.newOnly ? std::optional<std::int64_t>(view_.newSince) : std::nullopt);
  }

  void ToggleNewOnly() {
    // The flag is flipped first because Arranged reads it. With no rows to show it is flipped
    // back, and rows_ and the cursor have not been touched by then. DrawTitle has gone through the
    // facts of all items before a key is read, so the dates are there to compare.
    view_.newOnly = !view_.newOnly;
    if (view_.newOnly && Arranged().empty()) {
      view_.newOnly = false;
      Say(roles::Note + std::string("No file here is new since ") + DateText(view_.newSince) + ".");
      return;
    }
    Rearrange([] {});
  }

  // The list shown anew after change, on the page that holds the file highlighted before
  // when it is still shown.
  template <typename Change>
  void Rearrange(Change change) {
    // The bar follows the item, not the position. If rows_ goes from 0, 1, 2 to 2, 0, 1 with item
    // 2 highlighted, the bar goes from position 2 to position 0. shown stays empty when nothing
    // was highlighted or the filter hides the item.
    const auto current = cursor_.Current();
    const std::optional<std::size_t> item =
        current ? std::optional<std::size_t>(rows_[*current]) : std::nullopt;
    change();
    rows_ = Arranged();
    std::optional<std::size_t> shown;
    for (std::size_t row = 0; item && row < Count(); ++row) {
      if (rows_[row] == *item) shown = row;
    }
    cursor_.Show(Count(), shown);
    DrawAll();
  }

  // A message on row 24 until Enter, then the keys again.
  void Say(const std::string& message) {
    ShowLineMessage(input_, output_, message);
    DrawPrompt();
  }

  CallerInput& input_;
  TerminalOutput& output_;
  FileListView& view_;
  FileBatch& batch_;
  std::vector<std::size_t> rows_;  // the items shown, in the order chosen
  PagedCursor cursor_;             // over rows_
};

}  // namespace

// Call KnowFacts for the row first when the size or date matters, as DrawRow does; ShowFileDetails
// does it later, on the item itself. A header gets no download count.
FileListItem ShownItem(const FileListView& view, std::size_t row) {
  FileListItem item{view.items.Entry(row), view.items.Area(row)};
  if (!item.entry.header) item.downloads = CountOf(view.downloads, item.area, item.entry.text);
  return item;
}

FileListEnd RunFileList(CallerInput& input, TerminalOutput& output, FileListView& view,
                        FileBatch& batch) {
  return FileList(input, output, view, batch).Run();
}

void ShowFileDetails(CallerInput& input, TerminalOutput& output, FileListItem& item) {
  KnowFacts(item.entry);
  const AreaEntry& entry = item.entry;
  std::vector<std::string> rows;
  rows.push_back(roles::Title + Cut(entry.text, ScreenColumns));
  std::string facts = roles::Note + std::string("Area ") + roles::Text + std::to_string(item.area);
  if (entry.Offline()) {
    facts += roles::Note + std::string("   not on the disk now");
  } else {
    facts += roles::Note + std::string("   Size ") + roles::Text + std::to_string(entry.size) +
             roles::Note + " bytes   Date " + roles::Text + DateText(entry.modified);
  }
  rows.push_back(facts);
  if (const Uploader* uploader = entry.UploadedBy(); uploader && !uploader->name.empty()) {
    rows.push_back(roles::Note + std::string("Uploaded by ") + roles::Text +
                   Cut(uploader->name, 40) + roles::Note + " on " + roles::Text +
                   DateText(uploader->uploaded));
  }
  rows.push_back(roles::Frame + std::string(ScreenColumns, '\xc4'));
  if (entry.description.empty()) rows.push_back(roles::Note + std::string("No description."));
  for (const std::string_view line : entry.description) {
    // Each screen row gets its own colour code, as one long line may be split over several rows.
    for (std::string& row : SplitScreenRows(line)) rows.push_back(roles::FileDescription + row);
  }
  ShowPages(input, output, rows);
}

}  // namespace quibe::terminal
